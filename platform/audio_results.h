#pragma once
// Result codes of the audio layer and the direction of an endpoint.
//
// A result below zero is a failure; zero and above are successes. The names are the
// ones the status texts print ("Initialize AUDCLNT_E_DEVICE_IN_USE"), so the callers'
// texts translate one to one; Audio_Result_Name gives the exact spelling.
#include <cstdint>

using Audio_Result = std::int32_t;

inline bool Audio_Failed(Audio_Result result) { return result < 0; }
inline bool Audio_Succeeded(Audio_Result result) { return result >= 0; }

// Successes.
inline constexpr Audio_Result S_OK = 0;
inline constexpr Audio_Result S_FALSE = 1;
// A capture get found no packet waiting (frame count 0); not a failure.
inline constexpr Audio_Result AUDCLNT_S_BUFFER_EMPTY = 2;

// General failures.
inline constexpr Audio_Result E_FAIL = -1;
inline constexpr Audio_Result E_POINTER = -2;
inline constexpr Audio_Result E_INVALIDARG = -3;
inline constexpr Audio_Result E_OUTOFMEMORY = -4;
inline constexpr Audio_Result E_NOINTERFACE = -5;
// No endpoint with that id (the caller's text spells it "E_NOTFOUND").
inline constexpr Audio_Result E_NOTFOUND = -6;

// Stream failures.
inline constexpr Audio_Result AUDCLNT_E_NOT_INITIALIZED = -101;
inline constexpr Audio_Result AUDCLNT_E_ALREADY_INITIALIZED = -102;
inline constexpr Audio_Result AUDCLNT_E_WRONG_ENDPOINT_TYPE = -103;
inline constexpr Audio_Result AUDCLNT_E_DEVICE_INVALIDATED = -104;
inline constexpr Audio_Result AUDCLNT_E_NOT_STOPPED = -105;
inline constexpr Audio_Result AUDCLNT_E_BUFFER_TOO_LARGE = -106;
inline constexpr Audio_Result AUDCLNT_E_OUT_OF_ORDER = -107;
inline constexpr Audio_Result AUDCLNT_E_UNSUPPORTED_FORMAT = -108;
inline constexpr Audio_Result AUDCLNT_E_INVALID_SIZE = -109;
inline constexpr Audio_Result AUDCLNT_E_DEVICE_IN_USE = -110;
inline constexpr Audio_Result AUDCLNT_E_BUFFER_OPERATION_PENDING = -111;
inline constexpr Audio_Result AUDCLNT_E_BUFFER_ERROR = -112;
inline constexpr Audio_Result AUDCLNT_E_BUFFER_SIZE_ERROR = -113;
inline constexpr Audio_Result AUDCLNT_E_BUFFER_SIZE_NOT_ALIGNED = -114;
inline constexpr Audio_Result AUDCLNT_E_CPUUSAGE_EXCEEDED = -115;
inline constexpr Audio_Result AUDCLNT_E_ENDPOINT_CREATE_FAILED = -116;
inline constexpr Audio_Result AUDCLNT_E_INVALID_DEVICE_PERIOD = -117;
inline constexpr Audio_Result AUDCLNT_E_EXCLUSIVE_MODE_NOT_ALLOWED = -118;
inline constexpr Audio_Result AUDCLNT_E_BUFDURATION_PERIOD_NOT_EQUAL = -119;
inline constexpr Audio_Result AUDCLNT_E_SERVICE_NOT_RUNNING = -120;
inline constexpr Audio_Result AUDCLNT_E_EVENTHANDLE_NOT_EXPECTED = -121;
inline constexpr Audio_Result AUDCLNT_E_EVENTHANDLE_NOT_SET = -122;

// The name of a result exactly as the status texts print it ("S_OK",
// "AUDCLNT_E_DEVICE_IN_USE", "E_NOTFOUND"); "UNKNOWN" for a value not listed above.
const char* Audio_Result_Name(Audio_Result result);

// Direction of an endpoint or stream.
enum class Audio_Direction { Render = 0, Capture = 1 };
