#pragma once
// What the test card's capture side plays: a WAV file read once at open, and the loop
// that carries what render played to capture in the same process.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A PCM WAV file (16, 24 or 32-bit integers), samples interleaved and upper-aligned.
struct Test_Card_Wav {
  int channels = 0;
  int rate = 0;
  std::vector<std::int32_t> samples;
  std::int64_t Frames() const { return channels ? std::int64_t(samples.size()) / channels : 0; }
};

// Reads `path`; false with a reason when it is no PCM WAV file we read.
bool Test_Card_Read_Wav(const std::string& path, Test_Card_Wav* wav, std::string* error);

// The frames render played, by their frame on the card's timeline, for capture to hear
// again a fixed latency later. One loop per pcm name and process; it holds the last
// LOOP_FRAMES frames, and a frame that never played (or was overwritten) reads as zeros.
class Test_Card_Loop {
 public:
  static constexpr std::int64_t LOOP_FRAMES = 1 << 17;  // 1.3 s at 96 kHz
  static constexpr int CHANNELS = 16;

  static std::shared_ptr<Test_Card_Loop> Named(const std::string& name);

  // `frames` frames of `channels` samples, the first at `card_frame`.
  void Put(std::int64_t card_frame, const std::int32_t* samples, std::int64_t frames, int channels);
  // Reads into `samples` (frames x channels), capture channel c hearing render channel c.
  void Get(std::int64_t card_frame, std::int32_t* samples, std::int64_t frames, int channels);

 private:
  std::mutex mutex_;
  std::vector<std::int32_t> samples_;  // LOOP_FRAMES x CHANNELS
  std::vector<std::int64_t> tags_;     // the card frame each slot holds; -1: none
};
