/*
 * Reserves ALSA cards for the program by owning one D-Bus name per card. A reservation call turns
 * endpoint ids into card indexes, opens the bus connection when the first real card turns up, and
 * negotiates once per distinct card. Granted cards stay in shared state, with their exported
 * objects, until they are released or the bus is changed. Refused ids are published separately
 * under a mutex, so audio threads can look them up without touching the bus.
 */
#include "platform/device_reservation.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <alsa/asoundlib.h>

namespace {

constexpr char kBusConnectionName[] = "tq_device_reservation";
constexpr char kNamePrefix[] = "org.freedesktop.ReserveDevice1.Audio";
constexpr char kPathPrefix[] = "/org/freedesktop/ReserveDevice1/Audio";
constexpr char kInterface[] = "org.freedesktop.ReserveDevice1";

// RequestName flags and answers of the bus.
constexpr unsigned kReplaceExisting = 0x2;
// With this flag the bus answers at once that the name is taken, instead of placing us in the
// owner's queue.
constexpr unsigned kDoNotQueue = 0x4;
constexpr unsigned kPrimaryOwner = 1;
constexpr unsigned kAlreadyOwner = 4;

QString Name_Of(int card) { return QString(kNamePrefix) + QString::number(card); }
QString Path_Of(int card) { return QString(kPathPrefix) + QString::number(card); }

}  // namespace

// The object a holder of a reservation name answers on. While we hold a card we are playing
// through it, so a request to give it up is declined whatever its priority.
class Reservation_Holder : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ReserveDevice1")
  Q_PROPERTY(int Priority READ Priority)
  Q_PROPERTY(QString ApplicationName READ ApplicationName)
  Q_PROPERTY(QString ApplicationDeviceName READ ApplicationDeviceName)

 public:
  explicit Reservation_Holder(QString device) : device_(std::move(device)) {}
  int Priority() const { return RESERVATION_PRIORITY; }
  QString ApplicationName() const { return QStringLiteral("Tessaline"); }
  QString ApplicationDeviceName() const { return device_; }

 public slots:
  bool RequestRelease(int priority) {
    (void)priority;
    return false;
  }

 private:
  QString device_;
};

namespace {

struct Reservations {
  std::mutex mutex;  // guards `refused`; the audio threads read it
  std::vector<std::string> refused;

  // UI thread only.
  bool use_session_bus = true;
  // An empty address here means no bus, and requests then end as Not_Needed.
  std::string address;  // when !use_session_bus
  std::string connected_address;
  bool connected = false;
  // Owns the exported objects, which must stay alive as long as callers on the bus can reach them.
  std::map<int, std::unique_ptr<Reservation_Holder>> held;  // card -> exported object
};

Reservations& State() {
  static Reservations state;
  return state;
}

// The environment is read on each call, so a changed session address is noticed at the next
// reservation.
std::string Bus_Address() {
  Reservations& s = State();
  if (!s.use_session_bus) return s.address;
  const char* env = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return env ? env : "";
}

// Gives every held name back, unregistering each object first: nobody asks a holder that is
// about to go.
void Give_Back_Names() {
  Reservations& s = State();
  if (s.connected) {
    // Constructing by name attaches to the connection that Connection() opened; it does not open
    // another.
    QDBusConnection bus(kBusConnectionName);
    for (auto& [card, holder] : s.held) {
      bus.unregisterObject(Path_Of(card));
      QDBusMessage release = QDBusMessage::createMethodCall(
          "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName");
      release << Name_Of(card);
      bus.call(release, QDBus::Block, RESERVATION_TIMEOUT_MS);
    }
  }
  s.held.clear();
}

// The names go back first, while the connection can still carry the calls. Dropping the connection
// name afterwards lets connectToBus use it for a different address.
void Disconnect() {
  Reservations& s = State();
  if (!s.connected) return;
  Give_Back_Names();
  QDBusConnection::disconnectFromBus(kBusConnectionName);
  s.connected = false;
  s.connected_address.clear();
}

// The connection to ask on, or nullptr when there is no bus to reach.
std::unique_ptr<QDBusConnection> Connection() {
  Reservations& s = State();
  const std::string address = Bus_Address();
  // A connection to another address is closed before the empty check, so switching to no bus also
  // gives the names back.
  if (s.connected && s.connected_address != address) Disconnect();
  if (address.empty()) return nullptr;
  if (!s.connected) {
    QDBusConnection bus =
        QDBusConnection::connectToBus(QString::fromStdString(address), kBusConnectionName);
    if (!bus.isConnected()) {
      // A failed attempt still occupies the connection name; removing it lets a later call try
      // afresh.
      QDBusConnection::disconnectFromBus(kBusConnectionName);
      return nullptr;
    }
    s.connected = true;
    s.connected_address = address;
  }
  // This is just a handle: destroying it leaves the shared connection open, and with it the names
  // we own.
  return std::make_unique<QDBusConnection>(kBusConnectionName);
}

// What is left of the budget shared by all cards of one call. With 2000 ms, 1400 elapsed leaves
// 600, and 2300 elapsed gives 1. The floor matters because Qt takes -1 as its own, much longer
// default.
int Remaining(const QElapsedTimer& clock, int timeout_ms) {
  return std::max(1, timeout_ms - static_cast<int>(clock.elapsed()));
}

// RequestName's answer, 0 when the bus gave none.
unsigned Request_Name(QDBusConnection& bus, int card, int timeout_ms) {
  QDBusMessage request = QDBusMessage::createMethodCall(
      "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
  // The flags must stay unsigned: the bus expects a string and a uint32, and a signed int would be
  // sent as another type.
  request << Name_Of(card) << (kDoNotQueue | kReplaceExisting);
  const QDBusMessage reply = bus.call(request, QDBus::Block, timeout_ms);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return 0;
  return reply.arguments().front().toUInt();
}

Reservation_State Reserve_Card(QDBusConnection& bus, int card, const std::string& id,
                               const QElapsedTimer& clock, int timeout_ms) {
  Reservations& s = State();
  // A card held from an earlier call is granted without any bus traffic.
  if (s.held.count(card)) return Reservation_State::Granted;

  // Our object is there before the name is, so whoever asks next finds it.
  auto holder = std::make_unique<Reservation_Holder>(QString::fromStdString(id));
  if (!bus.registerObject(Path_Of(card), holder.get(),
                          QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties)) {
    // If the object cannot be exported, the name is not requested and the card is opened without a
    // reservation.
    return Reservation_State::Not_Needed;
  }
  // Moving the holder into the shared map lets the exported object outlive this function.
  auto keep = [&] {
    s.held.emplace(card, std::move(holder));
    return Reservation_State::Granted;
  };
  // Unregisters while the holder still exists; it is destroyed when the function returns.
  auto drop = [&](Reservation_State state) {
    bus.unregisterObject(Path_Of(card));
    return state;
  };

  unsigned answer = Request_Name(bus, card, Remaining(clock, timeout_ms));
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) return keep();
  if (answer == 0) return drop(Reservation_State::Not_Needed);  // a bus that cannot tell

  // Somebody holds it: ask them to let go, at our priority.
  QDBusMessage ask = QDBusMessage::createMethodCall(Name_Of(card), Path_Of(card), kInterface,
                                                    "RequestRelease");
  ask << RESERVATION_PRIORITY;
  const QDBusMessage reply = bus.call(ask, QDBus::Block, Remaining(clock, timeout_ms));
  const bool released = reply.type() == QDBusMessage::ReplyMessage &&
                        !reply.arguments().isEmpty() && reply.arguments().front().toBool();
  // A yes that arrives after the budget is spent counts as a refusal too.
  if (!released || clock.elapsed() >= timeout_ms) return drop(Reservation_State::Refused);

  // The owner's consent does not give us the name, so it is requested again; if another program
  // took it in between, the card ends as Refused.
  answer = Request_Name(bus, card, Remaining(clock, timeout_ms));
  if (answer == kPrimaryOwner || answer == kAlreadyOwner) return keep();
  return drop(Reservation_State::Refused);
}

}  // namespace

// "hw:CARD=Delta,DEV=0" is cut to "Delta" and looked up, while "hw:1,0" is cut to "1" and used as
// the index. "plughw:1" fails the prefix test and gives -1.
int Alsa_Card_Of_Endpoint(const std::string& endpoint_id) {
  if (endpoint_id.rfind("hw:", 0) != 0) return -1;
  std::string card = endpoint_id.substr(3);
  if (card.rfind("CARD=", 0) == 0) card = card.substr(5);
  card = card.substr(0, card.find(','));
  if (card.empty()) return -1;
  // A plain number is the card's index already; a card id is looked up.
  if (std::all_of(card.begin(), card.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    // The limit of three digits keeps atoi well within the range of int.
    return card.size() <= 3 ? std::atoi(card.c_str()) : -1;
  }
  const int index = snd_card_get_index(card.c_str());
  // ALSA reports an unknown card as a negative error code; callers get -1 for all of them.
  return index >= 0 ? index : -1;
}

std::vector<Reservation_Outcome> Reserve_Audio_Devices(const std::vector<std::string>& endpoint_ids,
                                                       int timeout_ms) {
  std::vector<Reservation_Outcome> outcomes;
  std::map<int, Reservation_State> by_card;
  std::vector<std::string> refused;
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QDBusConnection> bus;
  bool bus_tried = false;

  for (const std::string& id : endpoint_ids) {
    Reservation_Outcome outcome{id, Alsa_Card_Of_Endpoint(id), Reservation_State::Not_Needed};
    if (outcome.card >= 0) {
      auto known = by_card.find(outcome.card);
      if (known != by_card.end()) {
        // Ids such as "hw:0,0" and "hw:0,1" share card 0, so the second takes over the first one's
        // result without asking again.
        outcome.state = known->second;
      } else {
        // Tried once per call, so an unreachable bus does not cost a new attempt for every card.
        if (!bus_tried) {
          bus = Connection();
          bus_tried = true;
        }
        if (bus) outcome.state = Reserve_Card(*bus, outcome.card, id, clock, timeout_ms);
        by_card[outcome.card] = outcome.state;
      }
      // Stored per id rather than per card, because the lookup compares whole id strings.
      if (outcome.state == Reservation_State::Refused) refused.push_back(id);
    }
    outcomes.push_back(outcome);
  }
  Reservations& s = State();
  // The list was built without the lock, so audio threads never wait for the bus and see either
  // the old list or the complete new one.
  std::lock_guard<std::mutex> lock(s.mutex);
  s.refused = std::move(refused);
  return outcomes;
}

void Release_Audio_Devices() {
  // Runs before the lock is taken, since giving names back blocks on bus replies.
  Give_Back_Names();
  Reservations& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.refused.clear();
}

bool Is_Audio_Device_Refused(const std::string& endpoint_id) {
  Reservations& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return std::find(s.refused.begin(), s.refused.end(), endpoint_id) != s.refused.end();
}

void Set_Reservation_Bus_Address(const std::string& address) {
  // Names are released and the old connection closed before the address changes, so they go back
  // to the bus that granted them.
  Release_Audio_Devices();
  Disconnect();
  State().use_session_bus = false;
  State().address = address;
}

void Use_Session_Bus_For_Reservation() {
  Release_Audio_Devices();
  Disconnect();
  State().use_session_bus = true;
  State().address.clear();
}

#include "device_reservation.moc"
