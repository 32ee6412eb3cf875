#pragma once
// Getting a sound card to ourselves on a desktop. A desktop sound server keeps every card
// open; a program that needs one exclusively asks the server to let go of it through the
// session bus (the org.freedesktop.ReserveDevice1 names, "Audio0", "Audio1", ... one per
// ALSA card index) and gives it back when it is done.
//
//   Reserve_Audio_Devices(ids)  -- UI thread, before the streams are opened: one request per
//                                  card behind the ids; bounded by `timeout_ms` in all
//   Release_Audio_Devices()     -- after the streams are closed: the names go back, and a
//                                  server queued behind us takes its card again
//
// No session bus, a card nobody has reserved, or an id that is not an ALSA hardware device
// (the simulated card, "default", a plug device) needs no request and is simply opened. When
// the owner refuses or does not answer in time, the card stays the server's: the stream's
// Initialize then reports AUDCLNT_E_DEVICE_IN_USE without touching the device.
//
// Audio threads never call these; they only ask Is_Audio_Device_Refused, which reads a copy
// taken under a mutex the UI thread holds only briefly.
#include <string>
#include <vector>

// Our priority in the reservation protocol: an owner gives a card up to a request of higher
// priority. Sound servers hold their cards at priority 0.
inline constexpr int RESERVATION_PRIORITY = 10;
inline constexpr int RESERVATION_TIMEOUT_MS = 2000;

enum class Reservation_State {
  Not_Needed,  // not an ALSA card, or no session bus: opened as it is
  Granted,     // the name is ours until Release_Audio_Devices
  Refused,     // the owner said no, or gave no answer in time
};

struct Reservation_Outcome {
  std::string endpoint_id;
  int card = -1;                // ALSA card index, -1 when the id names none
  Reservation_State state = Reservation_State::Not_Needed;
};

// One request per distinct card behind `endpoint_ids` (capture and render may share one).
// Names already held stay held. Returns the outcome for every id, in order.
std::vector<Reservation_Outcome> Reserve_Audio_Devices(const std::vector<std::string>& endpoint_ids,
                                                       int timeout_ms = RESERVATION_TIMEOUT_MS);
// Gives back every name held and forgets the refusals.
void Release_Audio_Devices();

// True when the last reservation of the card behind this id was refused.
bool Is_Audio_Device_Refused(const std::string& endpoint_id);

// ALSA card index behind a hardware id ("hw:1", "hw:CARD=Delta,DEV=0", "plughw:..." is not
// one), -1 when there is none.
int Alsa_Card_Of_Endpoint(const std::string& endpoint_id);

// The bus to ask: by default the session bus named by DBUS_SESSION_BUS_ADDRESS at the time of
// the request; tests point it at a private bus. An empty address means "no bus".
void Set_Reservation_Bus_Address(const std::string& address);
void Use_Session_Bus_For_Reservation();
