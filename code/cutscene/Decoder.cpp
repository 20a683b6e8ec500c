/*
 * Moves decoded pictures, sound and subtitles from a decoder to its consumer through three bounded
 * queues. initializeQueues has to run first: until then pops fail, sizes read 0 and pushed frames
 * are not queued. Pushes and pops go through shared templates, and stopDecoder ends the exchange
 * by closing the queues, after which a push drops its frame.
 */
#include "cutscene/Decoder.h"

namespace cutscene {

namespace {
template <typename T>
bool try_pop(const std::unique_ptr<sync_bounded_queue<T>>& queue, T& out)
{
	return queue != nullptr && queue->try_pull_front(out) == queue_op_status::success;
}

template <typename T>
void push(const std::unique_ptr<sync_bounded_queue<T>>& queue, T&& elem)
{
	Assertion(elem != nullptr, "A null frame was handed to a movie queue!");
	if (queue == nullptr || elem == nullptr) {
		return;
	}
	try {
		queue->push_back(std::move(elem));
	} catch (const sync_queue_is_closed&) {
		// The player stopped: the frame is no longer wanted.
	}
}

template <typename T>
size_t size_of(const std::unique_ptr<sync_bounded_queue<T>>& queue)
{
	return queue != nullptr ? queue->size() : 0;
}
} // namespace

void Decoder::initializeQueues(size_t queueSize)
{
	// Kept beside the queues because the full tests compare against it: with a queueSize of 3, a
	// queue holding 3 frames is full.
	m_queueSize = queueSize;
	m_videoQueue = std::make_unique<sync_bounded_queue<VideoFramePtr>>(queueSize);
	m_audioQueue = std::make_unique<sync_bounded_queue<AudioFramePtr>>(queueSize);
	m_subtitleQueue = std::make_unique<sync_bounded_queue<SubtitleFramePtr>>(queueSize);
}

void Decoder::pushFrameData(VideoFramePtr&& frame)
{
	push(m_videoQueue, std::move(frame));
}
void Decoder::pushAudioData(AudioFramePtr&& data)
{
	push(m_audioQueue, std::move(data));
}
void Decoder::pushSubtitleData(SubtitleFramePtr&& data)
{
	push(m_subtitleQueue, std::move(data));
}

bool Decoder::tryPopVideoFrame(VideoFramePtr& out)
{
	return try_pop(m_videoQueue, out);
}
bool Decoder::tryPopAudioData(AudioFramePtr& out)
{
	return try_pop(m_audioQueue, out);
}
bool Decoder::tryPopSubtitleData(SubtitleFramePtr& out)
{
	return try_pop(m_subtitleQueue, out);
}

bool Decoder::isVideoFrameAvailable() const
{
	return size_of(m_videoQueue) > 0;
}
bool Decoder::isAudioFrameAvailable() const
{
	return size_of(m_audioQueue) > 0;
}
// Without a queue the answer is false, although size and limit would both be 0 and compare as
// full.
bool Decoder::isVideoQueueFull() const
{
	return m_videoQueue != nullptr && size_of(m_videoQueue) >= m_queueSize;
}
bool Decoder::isAudioQueueFull() const
{
	return m_audioQueue != nullptr && size_of(m_audioQueue) >= m_queueSize;
}
bool Decoder::isSubtitleQueueFull() const
{
	return m_subtitleQueue != nullptr && size_of(m_subtitleQueue) >= m_queueSize;
}
size_t Decoder::getVideoQueueSize() const
{
	return size_of(m_videoQueue);
}
size_t Decoder::getAudioQueueSize() const
{
	return size_of(m_audioQueue);
}

void Decoder::stopDecoder()
{
	// The flag is cleared before the queues close, so a decoding thread woken from a blocked push
	// already sees isDecoding() as false.
	m_decoding = false;
	if (m_videoQueue) {
		m_videoQueue->close();
	}
	if (m_audioQueue) {
		m_audioQueue->close();
	}
	if (m_subtitleQueue) {
		m_subtitleQueue->close();
	}
}

} // namespace cutscene
