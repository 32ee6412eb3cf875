#pragma once
// The card's three sample formats, to and from one upper-aligned int32 per sample.
#include <alsa/asoundlib.h>

#include <cstdint>
#include <cstring>

inline int Test_Card_Sample_Bytes(snd_pcm_format_t format) {
  switch (format) {
    case SND_PCM_FORMAT_S16_LE: return 2;
    case SND_PCM_FORMAT_S24_3LE: return 3;
    case SND_PCM_FORMAT_S32_LE: return 4;
    default: return 0;
  }
}

// The sample at `p` in `format`, upper-aligned (an S16_LE sample is value << 16).
inline std::int32_t Test_Card_Unpack(const std::uint8_t* p, snd_pcm_format_t format) {
  switch (format) {
    case SND_PCM_FORMAT_S16_LE:
      return std::int32_t(std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 24);
    case SND_PCM_FORMAT_S24_3LE:
      return std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 |
                          std::uint32_t(p[2]) << 24);
    case SND_PCM_FORMAT_S32_LE: {
      std::int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    default: return 0;
  }
}

// Writes an upper-aligned sample to `p` in `format`, keeping its top bits.
inline void Test_Card_Pack(std::int32_t value, std::uint8_t* p, snd_pcm_format_t format) {
  const std::uint32_t u = std::uint32_t(value);
  switch (format) {
    case SND_PCM_FORMAT_S16_LE:
      p[0] = std::uint8_t(u >> 16);
      p[1] = std::uint8_t(u >> 24);
      break;
    case SND_PCM_FORMAT_S24_3LE:
      p[0] = std::uint8_t(u >> 8);
      p[1] = std::uint8_t(u >> 16);
      p[2] = std::uint8_t(u >> 24);
      break;
    case SND_PCM_FORMAT_S32_LE: std::memcpy(p, &value, 4); break;
    default: break;
  }
}

// The address of a channel's sample `frame` in an alsa-lib channel area.
inline std::uint8_t* Test_Card_Area_Sample(const snd_pcm_channel_area_t& area,
                                           snd_pcm_uframes_t frame) {
  return static_cast<std::uint8_t*>(area.addr) + (area.first + frame * area.step) / 8;
}
