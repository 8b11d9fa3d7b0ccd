#!/usr/bin/env python3
"""Writes dtmf-1-pcma.pcap: key "1" sent in band, as sipp's play_pcap_audio
plays it (Ethernet/IPv4/UDP/RTP, the addresses and ports are replaced by the
call's). PCMA (payload type 8) in 20 ms packets: 200 ms of silence, the tone
pair of "1" (697 Hz and 1209 Hz, -7 dBm0 each) for 100 ms, 300 ms of silence.
Standard library only, so the file can be made again anywhere:

    python3 make_dtmf_pcap.py [out.pcap]
"""
import math
import struct
import sys

RATE = 8000
PACKET_SAMPLES = 160  # 20 ms
SSRC = 0x50504B31
LEAD_MS, TONE_MS, TAIL_MS = 200, 100, 300
LOW_HZ, HIGH_HZ = 697, 1209
# A sine at 0 dBm0 peaks 3.14 dB below A-law's full scale (G.711); 16-bit
# linear samples put that full scale at 32768.
DBM0_PEAK = 32768 * 10 ** (-3.14 / 20)
TONE_PEAK = DBM0_PEAK * 10 ** (-7 / 20)


def alaw(sample):
    """G.711 A-law code of a 16-bit linear sample."""
    sample = max(-32768, min(32767, int(round(sample))))
    sign = 0x80 if sample >= 0 else 0x00
    magnitude = sample if sample >= 0 else -sample - 1
    magnitude >>= 3  # 13-bit A-law range
    if magnitude < 32:
        code = magnitude >> 1
    else:
        segment = magnitude.bit_length() - 5  # 1..7
        code = (segment << 4) | ((magnitude >> segment) & 0x0F)
    return (code | sign) ^ 0x55


def samples():
    for _ in range(RATE * LEAD_MS // 1000):
        yield 0.0
    for n in range(RATE * TONE_MS // 1000):
        t = n / RATE
        yield TONE_PEAK * (math.sin(2 * math.pi * LOW_HZ * t) + math.sin(2 * math.pi * HIGH_HZ * t))
    for _ in range(RATE * TAIL_MS // 1000):
        yield 0.0


def ip_checksum(header):
    total = sum(struct.unpack("!%dH" % (len(header) // 2), header))
    while total >> 16:
        total = (total & 0xFFFF) + (total >> 16)
    return ~total & 0xFFFF


def frame(rtp, index):
    src_ip, dst_ip = bytes([10, 0, 0, 1]), bytes([10, 0, 0, 2])
    udp = struct.pack("!HHHH", 40000, 50000, 8 + len(rtp), 0) + rtp
    ip = struct.pack("!BBHHHBBH4s4s", 0x45, 0, 20 + len(udp), index, 0, 64, 17, 0, src_ip, dst_ip)
    ip = ip[:10] + struct.pack("!H", ip_checksum(ip)) + ip[12:]
    ether = bytes([0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1]) + struct.pack("!H", 0x0800)
    return ether + ip + udp


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "dtmf-1-pcma.pcap"
    codes = bytes(alaw(s) for s in samples())
    with open(out, "wb") as f:
        f.write(struct.pack("<IHHiIII", 0xA1B2C3D4, 2, 4, 0, 0, 65535, 1))
        for index in range(len(codes) // PACKET_SAMPLES):
            payload = codes[index * PACKET_SAMPLES:(index + 1) * PACKET_SAMPLES]
            marker = 0x80 if index == 0 else 0
            rtp = struct.pack("!BBHII", 0x80, marker | 8, index + 1, index * PACKET_SAMPLES, SSRC) + payload
            data = frame(rtp, index + 1)
            usec = index * 20000
            f.write(struct.pack("<IIII", 1 + usec // 1000000, usec % 1000000, len(data), len(data)))
            f.write(data)


if __name__ == "__main__":
    main()
