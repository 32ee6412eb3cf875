// Parsing a "tqcard" pcm's options from its configuration node.
#include "test_card_options.h"

#include <cerrno>
#include <cstring>

namespace {

// An option counts as set once this fills the optional; on failure `out` is left as it was, so a
// fault option stays unset rather than becoming 0.
int Integer(snd_config_t* n, const char* id, std::optional<std::int64_t>* out) {
  long long v = 0;
  if (snd_config_get_integer64(n, &v) < 0) {
    long iv = 0;
    if (snd_config_get_integer(n, &iv) < 0) {
      SNDERR("tqcard: %s wants an integer", id);
      return -EINVAL;
    }
    v = iv;
  }
  *out = v;
  return 0;
}

// The ireal getter takes integer nodes as well as real ones, so both `frequency 1000` and `level
// 0.5` parse.
int Real(snd_config_t* n, const char* id, double* out) {
  if (snd_config_get_ireal(n, out) < 0) {
    SNDERR("tqcard: %s wants a number", id);
    return -EINVAL;
  }
  return 0;
}

// The string is copied out, because the pointer alsa-lib returns belongs to the configuration
// node.
int Text(snd_config_t* n, const char* id, std::string* out) {
  const char* s = nullptr;
  if (snd_config_get_string(n, &s) < 0 || !s) {
    SNDERR("tqcard: %s wants a string", id);
    return -EINVAL;
  }
  *out = s;
  return 0;
}

}  // namespace

// One pass over the nodes writes straight into `o`, so a failure leaves the options read before it
// in place; the plugin then drops the whole card. Checks that span several options wait until
// after the loop, because nodes may come in any order.
int Test_Card_Parse_Options(snd_config_t* conf, Test_Card_Options* o) {
  std::string wav_path;
  snd_config_iterator_t i, next;
  snd_config_for_each(i, next, conf) {
    snd_config_t* n = snd_config_iterator_entry(i);
    const char* id = nullptr;
    if (snd_config_get_id(n, &id) < 0) continue;
    const std::string key = id;
    // These keys may stand in a pcm definition without being card options; without this skip they
    // would end as unknown options.
    if (key == "comment" || key == "type" || key == "hint") continue;
    int err = 0;
    std::optional<std::int64_t> number;
    std::string text;
    if (key == "capture") {
      err = Text(n, id, &text);
      // A failed read leaves `text` empty, which matches no name, and the last branch keeps the
      // first error instead of reporting a second one.
      if (text == "sine") o->source = Test_Card_Source::Sine;
      else if (text == "silence") o->source = Test_Card_Source::Silence;
      else if (text == "wav") o->source = Test_Card_Source::Wav;
      else if (text == "loopback") o->source = Test_Card_Source::Loopback;
      else if (!err) {
        SNDERR("tqcard: capture \"%s\" is none of sine, silence, wav, loopback", text.c_str());
        err = -EINVAL;
      }
    } else if (key == "frequency") {
      err = Real(n, id, &o->frequency);
    } else if (key == "level") {
      err = Real(n, id, &o->level);
    } else if (key == "drift") {
      err = Real(n, id, &o->drift_ppm);
    } else if (key == "file") {
      err = Text(n, id, &wav_path);
    } else if (key == "loop") {
      err = Text(n, id, &o->loop);
    } else if (key == "state") {
      err = Text(n, id, &o->state_path);
    } else if (key == "latency" || key == "ring") {
      err = Integer(n, id, &number);
      // A ring needs at least one frame while a latency of 0 is valid: `ring 0` is refused,
      // `latency 0` passes.
      if (!err && *number < (key == "ring" ? 1 : 0)) err = -EINVAL;
      if (!err) (key == "ring" ? o->ring_frames : o->latency) = *number;
    } else if (key == "gone_error") {
      // The errno is kept positive, as the control block holds it; the card negates it when it
      // answers, so "EIO" reaches the client as -EIO.
      err = Text(n, id, &text);
      if (text == "ENODEV") o->gone_error = ENODEV;
      else if (text == "EIO") o->gone_error = EIO;
      else if (!err) err = -EINVAL;
    } else if (key == "refuse_format") {
      err = Text(n, id, &text);
      if (!err) {
        const snd_pcm_format_t f = snd_pcm_format_value(text.c_str());
        if (f == SND_PCM_FORMAT_UNKNOWN) err = -EINVAL;
        // Stored as the enum's number, since hw_params compares it with the requested format as an
        // integer.
        o->refuse_format = std::int64_t(f);
      }
    } else {
      // The remaining options are all plain integers, so a table maps each name to its member;
      // `xrun_at 10` finds its row and sets `o->xrun_at` to 10.
      struct Field {
        const char* name;
        std::optional<std::int64_t> Test_Card_Options::*member;
      };
      static const Field fields[] = {
          {"late_ms", &Test_Card_Options::late_ms},       {"late_at", &Test_Card_Options::late_at},
          {"late_every", &Test_Card_Options::late_every}, {"xrun_at", &Test_Card_Options::xrun_at},
          {"suspend_at", &Test_Card_Options::suspend_at}, {"gone_at", &Test_Card_Options::gone_at},
          {"pollerr_at", &Test_Card_Options::pollerr_at},
          {"pollerr_count", &Test_Card_Options::pollerr_count},
          {"refuse_rate", &Test_Card_Options::refuse_rate},
      };
      const Field* field = nullptr;
      for (const Field& f : fields) {
        if (key == f.name) field = &f;
      }
      if (!field) {
        SNDERR("tqcard: unknown option %s", id);
        // Returning here keeps the "bad value" message below for options that are known.
        return -EINVAL;
      }
      err = Integer(n, id, &(o->*(field->member)));
    }
    if (err < 0) {
      SNDERR("tqcard: bad value for %s", id);
      return err;
    }
  }
  // Checked only now because `file` may follow `capture` in the configuration. Failure is read
  // from `error`, which must stay empty for the parse to succeed.
  if (o->source == Test_Card_Source::Wav) {
    std::string error;
    if (wav_path.empty()) error = "capture \"wav\" needs a file";
    else Test_Card_Read_Wav(wav_path, &o->wav, &error);
    if (!error.empty()) {
      SNDERR("tqcard: %s", error.c_str());
      return -EINVAL;
    }
  }
  if (o->latency >= Test_Card_Loop::LOOP_FRAMES / 2) {
    SNDERR("tqcard: latency must be under %lld frames", (long long)(Test_Card_Loop::LOOP_FRAMES / 2));
    return -EINVAL;
  }
  return 0;
}

// Only options that were named are stored; the other words keep what the control block already
// holds, so faults a test wrote before the open survive it. A named option overwrites the test's
// value at each open.
void Test_Card_Apply_Faults(const Test_Card_Options& o, Test_Card_Control& c) {
  const std::pair<const std::optional<std::int64_t>*, Test_Card_Word*> pairs[] = {
      {&o.late_ms, &c.late_ms},       {&o.late_at, &c.late_at},
      {&o.late_every, &c.late_every}, {&o.xrun_at, &c.xrun_at},
      {&o.suspend_at, &c.suspend_at}, {&o.gone_at, &c.gone_at},
      {&o.gone_error, &c.gone_error}, {&o.pollerr_at, &c.pollerr_at},
      {&o.pollerr_count, &c.pollerr_count}, {&o.refuse_rate, &c.refuse_rate},
      {&o.refuse_format, &c.refuse_format},
  };
  for (const auto& [option, word] : pairs) {
    if (*option) word->store(**option);
  }
}
