/*
 * Ties the card library, the slot pool and per-channel playback objects into the library's entry
 * points. start opens the card, finds the runtime folder, builds the pool and a channel table, and
 * returns the channel count or an error code, undoing what it built on failure. Each channel call
 * locks that channel's mutex before touching its ChannelPlayback or its slot's worker, so calls on
 * one channel are serialised. releaseAll tears everything down in reverse, stopping card playback
 * before the slots' buffers go.
 */
#include "SaylineLibrary.h"

#include "PieceSynthesiser.h"
#include "RuntimeFolder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

namespace sayline {

namespace {

bool fileExists(const char* path) {
    std::error_code error;
    return path != nullptr && *path != '\0' && std::filesystem::is_regular_file(path, error);
}

} // namespace

SaylineLibrary::~SaylineLibrary() {
    releaseAll();
}

int32_t SaylineLibrary::start() {
    card_ = LinecardLibrary::open(options_.cardLibrary);
    // A missing library and a card the program has not enabled both give kNoCard, and the library
    // is let go.
    if (card_ == nullptr || !card_->cardsEnabled()) {
        card_.reset();
        return kNoCard;
    }
    // A card that is not a speech card counts as having no speech channels.
    int32_t speech = card_->speechCard() ? card_->speechChannels() : 0;
    const int32_t channels = card_->channels();
    if (speech <= 0) {
        card_.reset();
        return kNoSpeech;
    }
    folder_ = RuntimeFolder::resolve();
    if (folder_.empty()) {
        card_.reset();
        return kSlotTable;
    }
    const auto factory = [] { return PieceSynthesiser::createEngine(50, 50); };
    // With no card channels the pool still gets its PC-sound slot, numbered 0, but channels_ and
    // channelCount_ stay unset and start reports kNotBound while keeping card_ and pool_.
    if (channels <= 0) {
        // Only the PC's sound device can be served.
        pool_ = std::make_unique<SlotPool>(0, 0, folder_, factory, options_.poll);
        return SlotPool::kNotBound;
    }
    // Slots 0..T-1 lie below the PC-sound slot S: a card reporting more
    // speech channels than channels must not push them past it.
    speech = std::min(speech, channels);
    // The card library reports whether its clock is virtual and holds it.
    pool_ =
        std::make_unique<SlotPool>(speech, channels, folder_, factory, options_.poll, card_.get());
    // The sound slot lacks an engine only when the factory returned null for it.
    if (!pool_->hasSoundSlot()) {
        releaseAll();
        return kSlotTable;
    }
    // nothrow turns an allocation failure into kChannelMap rather than an exception.
    channels_.reset(new (std::nothrow) Channel[static_cast<size_t>(channels)]);
    if (channels_ == nullptr) {
        releaseAll();
        return kChannelMap;
    }
    // The first grow makes min(T, 4) instances, so zero means not even one engine could be
    // created.
    if (pool_->grow() == 0) {
        releaseAll();
        return kFirstInstance;
    }
    cardPlayback_ = std::make_unique<LinecardPlayback>(*card_);
    channelCount_ = channels;
    speechChannels_ = speech;
    return channels;
}

void SaylineLibrary::releaseAll() {
    // Nothing the card still plays may point into a slot's buffer once the
    // slots are gone, so every bound channel is stopped on the card first.
    for (int32_t ch = 0; ch < channelCount_ && channels_ != nullptr; ++ch) {
        Channel& channel = channels_[static_cast<size_t>(ch)];
        std::lock_guard lock(channel.mutex);
        if (channel.playback == nullptr)
            continue;
        channel.playback->stop();
        cardPlayback_->stopPlayFile(ch);
        channel.playback.reset();
    }
    // The pool goes only after every channel's playback has been stopped above.
    pool_.reset();
    trace_.close();
    channels_.reset();
    channelCount_ = 0;
    speechChannels_ = 0;
    cardPlayback_.reset();
    // The card library goes last because cardPlayback_ was built on *card_.
    card_.reset();
}

int32_t SaylineLibrary::total() const {
    return speechChannels_;
}

int32_t SaylineLibrary::existing() const {
    return pool_ ? pool_->existing() : 0;
}

int32_t SaylineLibrary::leave() const {
    return pool_ ? pool_->leave() : 0;
}

int32_t SaylineLibrary::bind(int32_t ch) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    const int32_t result = pool_->bind(ch);
    // The pool returns 0 for a channel already bound as well, and in that case the existing
    // playback is kept rather than rebuilt.
    if (result != 0 || channel.playback != nullptr)
        return result;
    SlotWorker* worker = pool_->workerFor(ch);
    channel.playback = std::make_unique<ChannelPlayback>(
        ch, *worker, *cardPlayback_, RuntimeFolder::spillFile(folder_, pool_->slotFor(ch)));
    return 0;
}

int32_t SaylineLibrary::unbind(int32_t ch) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    if (channel.playback == nullptr)
        return kNotBound;
    SlotWorker* worker = pool_->workerFor(ch);
    // Playback is stopped before the worker is cancelled, and the pool is unbound before the
    // playback object is destroyed.
    channel.playback->stop();
    worker->cancel();
    // The next channel bound to this slot starts without this one's trace.
    worker->setTrace(nullptr, ch);
    pool_->unbind(ch);
    channel.playback.reset();
    return 0;
}

int32_t SaylineLibrary::deleteIdle() {
    return pool_ ? pool_->deleteIdle() : SlotPool::kNoIdleInstance;
}

int32_t SaylineLibrary::reset(int32_t ch) const {
    if (!validChannel(ch))
        return kOutOfRange;
    return pool_->workerFor(ch) != nullptr ? 1 : kNotBound;
}

int32_t SaylineLibrary::enableTrace(int32_t ch, int32_t on) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    if (channel.playback == nullptr)
        return kNotBound;
    SlotWorker* worker = pool_->workerFor(ch);
    // When trace is already on, a nonzero `on` changes nothing.
    if (worker->traceOn()) {
        if (on == 0) {
            // One file serves every slot: switching one off ends it for all.
            trace_.close();
            worker->setTrace(nullptr, ch);
            channel.playback->setTrace(nullptr);
        }
        return 0;
    }
    if (on == 0)
        return 0;
    // Every slot that turns trace on writes to the same TTSTrace.txt in the trace folder.
    if (!trace_.open(options_.traceFolder / "TTSTrace.txt"))
        return kTraceFile;
    worker->setTrace(&trace_, ch);
    channel.playback->setTrace(&trace_);
    return 0;
}

int32_t SaylineLibrary::threadStep(int32_t slot) const {
    // slot equal to channelCount_ is accepted because it is the PC-sound slot's number, and a slot
    // without a worker reports step 0.
    if (pool_ == nullptr || slot < 0 || slot > channelCount_)
        return kOutOfRange;
    const SlotWorker* worker = pool_->workerAt(slot);
    return worker != nullptr ? worker->lastStep() : 0;
}

int32_t SaylineLibrary::startPlay(int32_t ch, const char* text, bool isFile,
                                  SlotWorker::Voice voice) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    if (channel.playback == nullptr)
        return kNotBound;
    return channel.playback->start(text, isFile, voice);
}

int32_t SaylineLibrary::checkPlay(int32_t ch) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    if (channel.playback == nullptr)
        return kNotBound;
    return channel.playback->check();
}

int32_t SaylineLibrary::stopPlay(int32_t ch) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    if (channel.playback == nullptr)
        return kNotBound;
    return channel.playback->stop();
}

int32_t SaylineLibrary::convert(ConverType kind, const char* source, const char* name, int32_t ch,
                                SlotWorker::Voice voice) {
    if (!validChannel(ch))
        return kOutOfRange;
    Channel& channel = channels_[static_cast<size_t>(ch)];
    std::lock_guard lock(channel.mutex);
    if (channel.playback == nullptr)
        return kNotBound;
    SlotWorker* worker = pool_->workerFor(ch);
    // A channel whose worker is still converting is refused until that conversion ends or is
    // stopped.
    if (worker->converType() != CO_NONE_TEXT)
        return kBusy;
    const bool fromFile = kind == CO_FILE_VOC || kind == CO_FILE_WAV;
    // File kinds need an existing regular file, so a CO_FILE_WAV source that is missing gives
    // kFileNotFound, while text kinds only need non-empty text.
    if (fromFile ? !fileExists(source) : (source == nullptr || *source == '\0'))
        return fromFile ? kFileNotFound : kEmptyText;
    // Without a name there is no target to write.
    if (name == nullptr || *name == '\0')
        return kEmptyText;
    worker->startConversion(kind, source, name, voice);
    return 0;
}

int32_t SaylineLibrary::checkConversion(int32_t ch) {
    if (!validChannel(ch))
        return kOutOfRange;
    std::lock_guard lock(channels_[static_cast<size_t>(ch)].mutex);
    const SlotWorker* worker = pool_->workerFor(ch);
    if (worker == nullptr)
        return kNotBound;
    // 1 means the worker has no conversion running and 2 means one is still in progress.
    return worker->converType() == CO_NONE_TEXT ? 1 : 2;
}

int32_t SaylineLibrary::stopConversion(int32_t ch) {
    if (!validChannel(ch))
        return kOutOfRange;
    std::lock_guard lock(channels_[static_cast<size_t>(ch)].mutex);
    SlotWorker* worker = pool_->workerFor(ch);
    if (worker == nullptr)
        return kNotBound;
    worker->cancel();
    return 0;
}

int32_t SaylineLibrary::startAudio(const char* text, bool isFile, SlotWorker::Voice voice) {
    if (pool_ == nullptr || !pool_->hasSoundSlot())
        return kNotBound;
    // The same source checks as convert, applied to the PC-sound slot.
    if (isFile ? !fileExists(text) : (text == nullptr || *text == '\0'))
        return isFile ? kFileNotFound : kEmptyText;
    pool_->soundSlot()->startAudio(isFile ? CO_FILE_AUDIO : CO_TEXT_AUDIO, text, voice);
    return 0;
}

int32_t SaylineLibrary::stopAudio() {
    if (pool_ == nullptr || !pool_->hasSoundSlot())
        return kNotBound;
    pool_->soundSlot()->cancel();
    return 0;
}

int32_t SaylineLibrary::checkAudio() const {
    // Without a sound slot, audio is reported as finished.
    if (pool_ == nullptr || !pool_->hasSoundSlot())
        return ChannelPlayback::kFinished;
    return pool_->soundSlot()->converType() == CO_NONE_TEXT ? ChannelPlayback::kFinished
                                                            : ChannelPlayback::kSpeaking;
}

} // namespace sayline
