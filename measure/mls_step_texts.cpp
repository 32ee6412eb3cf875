// The status texts of a measurement's set-up steps, one table for both sides.
#include <algorithm>
#include <initializer_list>
#include <string>

#include "measure/mls_threads.h"

namespace {

// The failures each step names in its status line.
struct Step_Texts {
  // Both prefixes end in a space, so "OK" or a result name can be appended directly. They differ
  // only where the two sides reach a step by different calls.
  const char* capture_prefix;
  const char* render_prefix;
  // An empty list means the step names no failure, so each failure there leaves the earlier text
  // standing.
  std::initializer_list<Audio_Result> named;
};

const Step_Texts& Texts_Of(MLS_Step step) {
  // Rows are looked up by step number, so their order must match the step enum. A row left out at
  // the end would be zero-filled, and its null prefix must not reach std::string.
  static const Step_Texts TABLE[MLS_STEP_COUNT] = {
      {"CoInitializeEx ", "CoInitializeEx ", {}},
      {"CoCreateInstance ", "CoCreateInstance ", {}},
      {"GetDefaultAudioEndpoint ", "GetDevice ", {E_POINTER, E_INVALIDARG, E_NOTFOUND, E_OUTOFMEMORY}},
      {"Activate ", "Activate ",
       {E_NOINTERFACE, E_POINTER, E_INVALIDARG, E_OUTOFMEMORY, AUDCLNT_E_DEVICE_INVALIDATED}},
      {"GetDevicePeriod ", "GetDevicePeriod ", {}},
      {"", "IsFormatSupported ",
       {AUDCLNT_E_UNSUPPORTED_FORMAT, E_POINTER, E_INVALIDARG, AUDCLNT_E_DEVICE_INVALIDATED,
        AUDCLNT_E_SERVICE_NOT_RUNNING}},
      {"Initialize ", "Initialize ",
       {AUDCLNT_E_ALREADY_INITIALIZED, AUDCLNT_E_WRONG_ENDPOINT_TYPE,
        AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED, AUDCLNT_E_BUFFER_SIZE_ERROR,
        AUDCLNT_E_CPUUSAGE_EXCEEDED, AUDCLNT_E_DEVICE_INVALIDATED, AUDCLNT_E_DEVICE_IN_USE,
        AUDCLNT_E_ENDPOINT_CREATE_FAILED, AUDCLNT_E_INVALID_DEVICE_PERIOD,
        AUDCLNT_E_UNSUPPORTED_FORMAT, AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED,
        AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL, AUDCLNT_E_SERVICE_NOT_RUNNING, E_POINTER,
        E_INVALIDARG, E_OUTOFMEMORY}},
      {"CreateEvent ", "CreateEvent ", {}},
      {"SetEventHandle ", "SetEventHandle ",
       {E_INVALIDARG, AUDCLNT_E_EVENTHANDLE_NOT_EXPECTED, AUDCLNT_E_NOT_INITIALIZED,
        AUDCLNT_E_DEVICE_INVALIDATED, AUDCLNT_E_SERVICE_NOT_RUNNING}},
      {"GetBufferSize ", "GetBufferSize ",
       {AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_SERVICE_NOT_RUNNING, E_POINTER}},
      {"GetService ", "GetService ",
       {E_NOINTERFACE, AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_WRONG_ENDPOINT_TYPE,
        AUDCLNT_E_DEVICE_INVALIDATED, AUDCLNT_E_SERVICE_NOT_RUNNING}},
      {"Start ", "Start ", {AUDCLNT_E_NOT_INITIALIZED, AUDCLNT_E_SERVICE_NOT_RUNNING, E_POINTER}},
  };
  return TABLE[step];
}

}  // namespace

// A success yields an OK text, a named failure the prefix plus the result's name, and an unnamed
// failure `previous` unchanged. For example, E_POINTER at the Start step gives "Start E_POINTER",
// while at CreateEvent it returns `previous`.
std::string MLS_Step_Text(Audio_Direction direction, MLS_Step step, Audio_Result result,
                          std::int64_t value, const std::string& previous) {
  const Step_Texts& texts = Texts_Of(step);
  const std::string prefix =
      direction == Audio_Direction::Capture ? texts.capture_prefix : texts.render_prefix;
  if (Audio_Succeeded(result)) {
    switch (step) {
      case MLS_STEP_PERIOD: return "GetDevicePeriod OK, " + std::to_string(value) + " ms Period";
      // Written out in full because the capture prefix of this step is empty; the default branch
      // would show a bare "OK" on that side.
      case MLS_STEP_FORMAT: return "IsFormatSupported OK";
      case MLS_STEP_INITIALIZE: return "Initialize OK, " + std::to_string(value) + " Duration";
      case MLS_STEP_BUFFER_SIZE: return "GetBufferSize OK, " + std::to_string(value) + " Frames";
      default: return prefix + "OK";
    }
  }
  // Success has already returned above, so only failures are searched for here.
  if (std::find(texts.named.begin(), texts.named.end(), result) == texts.named.end())
    return previous;
  return prefix + Audio_Result_Name(result);
}

