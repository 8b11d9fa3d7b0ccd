/*
 * Produces the speech corpus for the talk-off figure. load returns the cache file's A-law samples
 * when it holds enough; otherwise synthesise has espeak-ng read made-up paragraphs with each voice
 * in turn, and the result is encoded and stored. Each paragraph's samples reach onSamples through
 * the shared collected pointer. They are then resampled from the engine's rate to 8000 Hz, passed
 * through four Biquad stages and scaled to speech level on their own. One random state runs
 * through all voices, so the text is the same on every run.
 */
#include "SpeechCorpus.h"

#include "carddriver/AlawSample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>
#include <fstream>
#include <iterator>
#include <soxr.h>

namespace {

// The card's sample rate, used both as the resampler's output rate and for the filter corners in
// Biquad.
constexpr double kRate = 8000.0;

// Words the sentences are drawn from: everyday vocabulary, so that the vowels
// and voiced consonants of running speech all occur.
const char* const kEnglish[] = {
    "the",       "a",         "your",     "our",       "this",      "every",      "some",
    "call",      "number",    "account",  "order",     "payment",   "delivery",   "please",
    "press",     "hold",      "wait",     "listen",    "choose",    "enter",      "service",
    "morning",   "evening",   "today",    "tomorrow",  "monday",    "friday",     "office",
    "manager",   "customer",  "question", "answer",    "moment",    "line",       "message",
    "reply",     "thank",     "you",      "for",       "calling",   "will",       "be",
    "is",        "are",       "was",      "with",      "from",      "about",      "after",
    "before",    "again",     "never",    "always",    "really",    "quickly",    "slowly",
    "important", "available", "possible", "different", "beautiful", "yellow",     "orange",
    "window",    "garden",    "river",    "mountain",  "weather",   "rain",       "sunshine",
    "music",     "people",    "children", "family",    "friend",    "teacher",    "doctor",
    "engineer",  "design",    "panel",    "product",   "project",   "power",      "energy",
    "station",   "machine",   "voice",    "seven",     "nine",      "eleven",     "twenty",
    "hundred",   "thousand",  "million",  "point",     "one",       "two",        "three",
    "four",      "five",      "six",      "eight",     "zero",      "oh",         "why",
    "how",       "where",     "when",     "who",       "what",      "we",         "they",
    "she",       "he",        "it",       "go",        "come",      "see",        "know",
    "think",     "make",      "take",     "give",      "find",      "tell",       "ask",
    "work",      "seem",      "feel",     "leave",     "keep",      "begin",      "show",
    "hear",      "play",      "run",      "move",      "live",      "believe",    "bring",
    "happen",    "write",     "sit",      "stand",     "lose",      "pay",        "meet",
    "include",   "continue",  "learn",    "change",    "lead",      "understand", "watch",
    "follow",    "stop",      "create",   "speak",     "read",      "allow",      "add",
    "spend",     "grow",      "open",     "walk",      "win",       "offer",      "remember",
    "love",      "consider",  "appear",   "buy",       "serve",     "die",        "send",
    "build",     "stay",      "fall",     "cut",       "reach",     "kill",       "raise",
    "pass",      "sell",      "decide"};

// Common characters; the Mandarin voice reads them with their tones.
const char* const kMandarin[] = {
    "的", "一", "是", "不", "了", "人", "我", "在", "有", "他", "这", "中", "大", "来", "上", "国",
    "个", "到", "说", "们", "为", "子", "和", "你", "地", "出", "道", "也", "时", "年", "得", "就",
    "那", "要", "下", "以", "生", "会", "自", "着", "去", "之", "过", "家", "学", "对", "可", "她",
    "里", "后", "小", "么", "心", "多", "天", "而", "能", "好", "都", "然", "没", "日", "于", "起",
    "还", "发", "成", "事", "只", "作", "当", "想", "看", "文", "无", "开", "手", "十", "用", "主",
    "行", "方", "又", "如", "前", "所", "本", "见", "经", "头", "面", "公", "同", "三", "已", "老",
    "从", "动", "两", "长", "知", "民", "样", "现", "分", "将", "外", "但", "身", "些", "与", "高",
    "意", "进", "把", "法", "此", "实", "回", "二", "理", "美", "点", "月", "明", "其", "种", "声",
    "全", "工", "己", "话", "儿", "者", "向", "情", "部", "正", "名", "定", "女", "问", "力", "机",
    "给", "等", "几", "很", "业", "最", "间", "新", "什", "打", "便", "位", "因", "重", "被", "走",
    "电", "四", "第", "门", "相", "次", "东", "政", "海", "口", "使", "教", "西", "再", "平", "真",
    "听", "世", "气", "信", "北", "少", "关", "并", "内", "加", "化", "由", "却", "代", "军", "产",
    "入", "先", "山", "五", "太", "水", "万", "市", "眼", "体", "别", "处", "总", "才", "场", "师",
    "书", "比", "住", "员", "九", "笑", "性", "通", "目", "华", "报", "立", "马", "命", "张", "活",
    "难", "神", "数", "件", "安", "表", "原", "车", "白", "应", "路", "期", "叫", "死", "常", "提",
    "感", "金", "何", "更", "反", "合", "放", "做", "系", "计", "或", "司", "利", "受", "光", "王",
    "果", "亲", "界", "及", "今", "京", "务", "制", "解", "各", "任", "至", "清", "物", "台", "象",
    "记", "边", "共", "风", "战", "干", "接", "它"};

// One speaker: the espeak-ng voice name, whether its paragraphs are drawn from the Mandarin table,
// and the pitch and rate set before it speaks.
struct Voice {
    const char* name;
    bool mandarin;
    int pitch; // espeak-ng 0..100
    int rate;  // words per minute
};

// Male and female speakers of both languages at everyday pitches and rates.
const Voice kVoices[] = {{"cmn", true, 50, 175},         {"cmn+f3", true, 60, 160},
                         {"cmn+m3", true, 35, 190},      {"cmn+f5", true, 70, 150},
                         {"en-us", false, 50, 175},      {"en+f3", false, 60, 165},
                         {"en-gb-x-rp", false, 40, 185}, {"en+f4", false, 75, 155}};

// Where onSamples appends; synthesise points it at a fresh vector just before each espeak_Synth
// call and resets it afterwards, so it must be set whenever espeak-ng can call back.
std::vector<int16_t>* collected = nullptr;

// In synchronous output mode this runs inside espeak_Synth; a null or empty block is skipped, and
// returning 0 lets synthesis continue.
int onSamples(short* samples, int count, espeak_EVENT* /*events*/) {
    if (samples != nullptr && count > 0)
        collected->insert(collected->end(), samples, samples + count);
    return 0;
}

// A linear congruential step; the low bits of such a generator repeat quickly, so only the top 24
// bits of the state are returned.
uint32_t nextRandom(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A paragraph of made-up sentences of 4 to 12 words.
std::string paragraph(bool mandarin, uint32_t& random) {
    std::string text;
    for (int sentence = 0; sentence < 8; ++sentence) {
        // 4 plus a value from 0 to 8 gives 4 to 12 words per sentence, with eight sentences per
        // paragraph.
        int words = 4 + static_cast<int>(nextRandom(random) % 9);
        for (int w = 0; w < words; ++w) {
            // Mandarin characters are run together with no spaces; English words get one space
            // between them and none after the last.
            if (mandarin) {
                text += kMandarin[nextRandom(random) % std::size(kMandarin)];
            } else {
                text += kEnglish[nextRandom(random) % std::size(kEnglish)];
                text += w + 1 < words ? " " : "";
            }
        }
        text += mandarin ? "。" : ". ";
    }
    return text;
}

// Second-order sections of Butterworth filters (bilinear transform).
class Biquad {
public:
    // The coefficients are divided by a0 so that operator() needs no division. For example, a 300
    // Hz corner gives w ≈ 0.236 rad and c ≈ 0.972, and with q = 0.5412 it gives alpha ≈ 0.216.
    // High-pass and low-pass share a1, a2 and b2 = b0 and differ only in b0 and b1.
    Biquad(bool highPass, double corner, double q) {
        double w = 2 * M_PI * corner / kRate;
        double alpha = std::sin(w) / (2 * q);
        double c = std::cos(w);
        double a0 = 1 + alpha;
        b0_ = (highPass ? (1 + c) / 2 : (1 - c) / 2) / a0;
        b1_ = (highPass ? -(1 + c) : 1 - c) / a0;
        b2_ = b0_;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }
    // Transposed direct form II: z1_ and z2_ carry the state from sample to sample, so one Biquad
    // must filter one stream in order.
    double operator()(double x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double z1_ = 0, z2_ = 0;
};

// The telephone band: fourth-order high-pass at 300 Hz, low-pass at 3400 Hz.
std::vector<double> bandLimited(const std::vector<float>& in) {
    // Two sections per corner with these two Q values make a fourth-order Butterworth response;
    // the stages are built on each call, so every paragraph starts from zero filter state.
    std::vector<Biquad> stages{
        {true, 300, 0.5412}, {true, 300, 1.3066}, {false, 3400, 0.5412}, {false, 3400, 1.3066}};
    std::vector<double> out(in.size());
    for (size_t n = 0; n < in.size(); ++n) {
        double x = in[n];
        for (Biquad& stage : stages)
            x = stage(x);
        out[n] = x;
    }
    return out;
}

// Scales to an active level of -16 dBm0: the mean power of the 20 ms frames
// within 30 dB of the loudest, so that pauses do not count.
std::vector<int16_t> atSpeechLevel(const std::vector<double>& in) {
    // 160 samples is 20 ms at 8000 Hz; a tail shorter than a frame is left out of the level
    // measurement but still scaled.
    constexpr size_t kFrame = 160;
    std::vector<double> frames;
    for (size_t at = 0; at + kFrame <= in.size(); at += kFrame) {
        double power = 0;
        for (size_t n = at; n < at + kFrame; ++n)
            power += in[n] * in[n];
        frames.push_back(power / kFrame);
    }
    // Input shorter than one frame leaves no frames, so loudest is 0.
    double loudest = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    double sum = 0;
    size_t active = 0;
    for (double power : frames)
        if (power > loudest * 1e-3) {
            sum += power;
            ++active;
        }
    // 0 dBm0 is a sine 3.14 dB below full scale.
    double targetRms = 32767.0 * std::pow(10.0, (-16.0 - 3.14) / 20.0) / std::sqrt(2.0);
    // With no active frame, because the input is silent or too short, the gain is 0 and the output
    // is all zeros.
    double gain = active == 0 ? 0 : targetRms / std::sqrt(sum / static_cast<double>(active));
    std::vector<int16_t> out(in.size());
    for (size_t n = 0; n < in.size(); ++n)
        out[n] = static_cast<int16_t>(std::clamp(std::lround(in[n] * gain), -32768L, 32767L));
    return out;
}

} // namespace

std::vector<uint8_t> SpeechCorpus::load(const std::string& cacheFile, int minutes) {
    // For example, 180 minutes is 180·60·8000 = 86,400,000 samples.
    const size_t wanted = static_cast<size_t>(minutes) * 60 * 8000;
    {
        // A missing or unreadable file yields an empty vector and falls through to synthesis,
        // while a cache longer than wanted is returned whole.
        std::ifstream in(cacheFile, std::ios::binary);
        std::vector<uint8_t> cached((std::istreambuf_iterator<char>(in)), {});
        if (cached.size() >= wanted)
            return cached;
    }
    // If espeak-ng fails to start this is empty, and an empty cache file is written.
    std::vector<int16_t> speech = synthesise(minutes);
    std::vector<uint8_t> alaw(speech.size());
    for (size_t n = 0; n < speech.size(); ++n)
        alaw[n] = carddriver::AlawSample::encode(speech[n]);
    // Writes the new samples over any shorter cache so that the next run can read them back.
    std::ofstream(cacheFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(alaw.data()),
               static_cast<std::streamsize>(alaw.size()));
    return alaw;
}

std::vector<int16_t> SpeechCorpus::synthesise(int minutes) {
    espeak_ng_InitializePath(nullptr);
    if (espeak_ng_Initialize(nullptr) != ENS_OK ||
        espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 100, nullptr) != ENS_OK) {
        std::fprintf(stderr, "espeak-ng did not start\n");
        return {};
    }
    espeak_SetSynthCallback(&onSamples);
    // The engine's own output rate, used as the resampler's input rate.
    const double engineRate = espeak_ng_GetSampleRate();
    // Each voice speaks an equal share, paragraph by paragraph.
    const size_t perVoice = static_cast<size_t>(minutes) * 60 * 8000 / std::size(kVoices) + 1;
    std::vector<int16_t> line;
    // Seed of the one generator shared by every voice, which makes the text the same on each run.
    uint32_t random = 20261213;
    for (const Voice& voice : kVoices) {
        // A voice espeak-ng lacks is skipped, and the total then falls short of the requested
        // minutes.
        if (espeak_ng_SetVoiceByName(voice.name) != ENS_OK) {
            std::fprintf(stderr, "espeak-ng has no voice %s\n", voice.name);
            continue;
        }
        espeak_SetParameter(espeakPITCH, voice.pitch, 0);
        espeak_SetParameter(espeakRATE, voice.rate, 0);
        size_t made = 0;
        while (made < perVoice) {
            std::vector<int16_t> raw;
            collected = &raw;
            std::string text = paragraph(voice.mandarin, random);
            // The size includes the terminating zero, and espeakENDPAUSE adds a pause after the
            // paragraph.
            espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0,
                         espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
            collected = nullptr;
            std::vector<float> in(raw.begin(), raw.end());
            // Room for the input length scaled by 8000/engineRate plus 16 spare samples; done
            // reports how many soxr wrote, and resize trims the rest.
            std::vector<float> narrow(static_cast<size_t>(in.size() * kRate / engineRate) + 16);
            size_t done = 0;
            soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
            soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
            soxr_oneshot(engineRate, kRate, 1, in.data(), in.size(), nullptr, narrow.data(),
                         narrow.size(), &done, &io, &quality, nullptr);
            narrow.resize(done);
            // Each paragraph is filtered and levelled on its own, so every paragraph reaches the
            // same active level whatever the voice's loudness.
            std::vector<int16_t> piece = atSpeechLevel(bandLimited(narrow));
            line.insert(line.end(), piece.begin(), piece.end());
            // Counted after levelling, in 8000 Hz samples, against the voice's share.
            made += piece.size();
        }
    }
    espeak_ng_Terminate();
    return line;
}
