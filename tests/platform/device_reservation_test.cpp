// Asking for a card on a private session bus, against a stand-in for a desktop sound server
// that holds the card's reservation name and answers requests to release it.
#include "platform/device_reservation.h"

#include <gtest/gtest.h>

#include <QtCore/QObject>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/audio_stream.h"

namespace {

enum class Owner_Answer { release, refuse, silent };

}  // namespace

// The server's object: gives the card up to a higher priority when told to release.
class Test_Reservation_Owner : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ReserveDevice1")

 public:
  Test_Reservation_Owner(QDBusConnection bus, QString name, Owner_Answer answer)
      : bus_(bus), name_(std::move(name)), answer_(answer) {}
  std::atomic<int> requests{0};
  std::atomic<int> asked_priority{-1};

 public slots:
  bool RequestRelease(int priority, const QDBusMessage& message) {
    ++requests;
    asked_priority = priority;
    if (answer_ == Owner_Answer::silent) {
      message.setDelayedReply(true);  // and never reply
      return false;
    }
    if (answer_ == Owner_Answer::refuse || priority <= 0) return false;
    // Lets go of the card and of its name, so the requester can take it.
    QDBusMessage release = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName");
    release << name_;
    bus_.call(release);
    return true;
  }

 private:
  QDBusConnection bus_;
  QString name_;
  Owner_Answer answer_;
};

namespace {

constexpr char kCardName[] = "org.freedesktop.ReserveDevice1.Audio3";
constexpr char kCardPath[] = "/org/freedesktop/ReserveDevice1/Audio3";

// A dbus-daemon of our own for the length of a test.
class Private_Bus {
 public:
  Private_Bus() {
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(out[1], 1);
      close(out[0]);
      execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--print-address=1", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    char buffer[512] = {};
    std::size_t used = 0;
    while (used + 1 < sizeof buffer) {
      const ssize_t got = read(out[0], buffer + used, sizeof buffer - 1 - used);
      if (got <= 0) break;
      used += static_cast<std::size_t>(got);
      if (std::string(buffer, used).find('\n') != std::string::npos) break;
    }
    close(out[0]);
    address_ = std::string(buffer, used);
    while (!address_.empty() && (address_.back() == '\n' || address_.back() == '\r')) address_.pop_back();
  }
  ~Private_Bus() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& address() const { return address_; }

 private:
  pid_t pid_ = -1;
  std::string address_;
};

// The sound server: its own connection, served from its own thread, holding the card's name.
// One that allows replacement is queued behind whoever replaces it and gets the name back
// when that one lets go; one that does not must be asked.
class Server_Stand_In {
 public:
  Server_Stand_In(const std::string& address, Owner_Answer answer, bool allow_replacement = false) {
    thread_.start();
    bus_ = std::make_unique<QDBusConnection>(
        QDBusConnection::connectToBus(QString::fromStdString(address), "tq_test_owner"));
    owner_ = std::make_unique<Test_Reservation_Owner>(*bus_, kCardName, answer);
    owner_->moveToThread(&thread_);
    bus_->registerObject(kCardPath, owner_.get(), QDBusConnection::ExportAllSlots);
    QDBusMessage request = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
    request << QString(kCardName) << (allow_replacement ? 1u : 0u);
    bus_->call(request);
  }
  // RequestName again, as a server does when it sees the name free: true when it is ours.
  bool Take_Back() const {
    QDBusMessage request = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName");
    request << QString(kCardName) << 4u;  // do not queue
    const QDBusMessage reply = bus_->call(request);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().front().toUInt() == 1u;
  }
  ~Server_Stand_In() {
    bus_->unregisterObject(kCardPath);
    QDBusConnection::disconnectFromBus("tq_test_owner");
    thread_.quit();
    thread_.wait();
  }
  std::string Name_Owner() const {
    QDBusMessage ask = QDBusMessage::createMethodCall(
        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner");
    ask << QString(kCardName);
    const QDBusMessage reply = bus_->call(ask);
    if (reply.type() != QDBusMessage::ReplyMessage) return "";
    return reply.arguments().front().toString().toStdString();
  }
  bool Owns_The_Name() const { return Name_Owner() == bus_->baseService().toStdString(); }
  Test_Reservation_Owner& owner() { return *owner_; }

 private:
  QThread thread_;
  std::unique_ptr<QDBusConnection> bus_;
  std::unique_ptr<Test_Reservation_Owner> owner_;
};

class Device_Reservation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(bus_.address().empty()) << "dbus-daemon did not start";
    Set_Reservation_Bus_Address(bus_.address());
  }
  void TearDown() override {
    Release_Audio_Devices();
    Use_Session_Bus_For_Reservation();
  }
  Private_Bus bus_;
};

Reservation_State Only_State(const std::vector<Reservation_Outcome>& outcomes) {
  return outcomes.empty() ? Reservation_State::Not_Needed : outcomes.front().state;
}

TEST_F(Device_Reservation, AnOwnerThatReleasesGivesUsTheCardUntilWeLetGo) {
  Server_Stand_In server(bus_.address(), Owner_Answer::release);
  ASSERT_TRUE(server.Owns_The_Name());

  const auto outcomes = Reserve_Audio_Devices({"hw:3,0", "hw:CARD=3,DEV=1"});  // one card
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].card, 3);
  EXPECT_EQ(outcomes[0].state, Reservation_State::Granted);
  EXPECT_EQ(outcomes[1].state, Reservation_State::Granted);
  EXPECT_EQ(server.owner().requests.load(), 1) << "one request per card";
  EXPECT_EQ(server.owner().asked_priority.load(), RESERVATION_PRIORITY);
  EXPECT_FALSE(server.Owns_The_Name());
  EXPECT_FALSE(Is_Audio_Device_Refused("hw:3,0"));

  EXPECT_FALSE(server.Take_Back()) << "ours while we play";
  Release_Audio_Devices();
  EXPECT_TRUE(server.Take_Back()) << "given back at stop";
}

TEST_F(Device_Reservation, AnOwnerThatAllowsReplacementIsReplacedAndGetsItBack) {
  Server_Stand_In server(bus_.address(), Owner_Answer::refuse, /*allow_replacement=*/true);
  EXPECT_EQ(Only_State(Reserve_Audio_Devices({"hw:3,0"})), Reservation_State::Granted);
  EXPECT_EQ(server.owner().requests.load(), 0) << "replaced without being asked";
  EXPECT_FALSE(server.Owns_The_Name());
  Release_Audio_Devices();
  EXPECT_TRUE(server.Owns_The_Name()) << "queued behind us, it takes the card back";
}

TEST_F(Device_Reservation, ARefusalOrNoAnswerLeavesTheCardInUse) {
  for (Owner_Answer answer : {Owner_Answer::refuse, Owner_Answer::silent}) {
    Server_Stand_In server(bus_.address(), answer);
    const auto outcomes = Reserve_Audio_Devices({"hw:3,0"}, 300);
    EXPECT_EQ(Only_State(outcomes), Reservation_State::Refused);
    EXPECT_TRUE(server.Owns_The_Name());
    EXPECT_TRUE(Is_Audio_Device_Refused("hw:3,0"));

    // The stream never touches the card and says what the user is told.
    std::unique_ptr<Audio_Stream> stream;
    ASSERT_EQ(Open_Audio_Stream(Audio_Direction::Render, "hw:3,0", &stream), S_OK);
    const std::int64_t period = Audio_Frames_To_Duration(1024, 48000);
    EXPECT_EQ(stream->Initialize(Audio_Format{}, period, period), AUDCLNT_E_DEVICE_IN_USE);
    stream.reset();
    Release_Audio_Devices();
    EXPECT_FALSE(Is_Audio_Device_Refused("hw:3,0"));
  }
}

TEST_F(Device_Reservation, AFreeNameIsTakenAtOnceAndGivenBack) {
  EXPECT_EQ(Only_State(Reserve_Audio_Devices({"hw:3"})), Reservation_State::Granted);
  Release_Audio_Devices();
  // Taken again after release: the name was really given back.
  EXPECT_EQ(Only_State(Reserve_Audio_Devices({"hw:3"})), Reservation_State::Granted);
}

TEST(Device_Reservation_Without_Bus, OpensAsItIsWhenThereIsNoBusOrNoCard) {
  Set_Reservation_Bus_Address("");
  EXPECT_EQ(Only_State(Reserve_Audio_Devices({"hw:3,0"})), Reservation_State::Not_Needed);
  Set_Reservation_Bus_Address("unix:path=/nonexistent/tq-bus");
  EXPECT_EQ(Only_State(Reserve_Audio_Devices({"hw:3,0"})), Reservation_State::Not_Needed);
  EXPECT_FALSE(Is_Audio_Device_Refused("hw:3,0"));
  Use_Session_Bus_For_Reservation();
  // Ids that name no card never reach the bus: the simulated endpoints, and the pcms of the
  // ALSA configuration (a user's "multi", the test card, the cards' other families), which
  // are opened as they are.
  for (const char* id : {"sim:card", "sim:measure", "default", "plughw:0,0", "hw:", "hw:CARD=,DEV=0", "",
                         "tq_card", "multi16", "front:CARD=0,DEV=0", "dmix:CARD=1", "sysdefault:CARD=0",
                         "surround71:CARD=Delta,DEV=0"}) {
    EXPECT_EQ(Alsa_Card_Of_Endpoint(id), -1) << id;
    EXPECT_EQ(Only_State(Reserve_Audio_Devices({id})), Reservation_State::Not_Needed) << id;
  }
  // Only hw: names name a card.
  EXPECT_EQ(Alsa_Card_Of_Endpoint("hw:CARD=12,DEV=0"), 12);
  EXPECT_EQ(Alsa_Card_Of_Endpoint("hw:3,0"), 3);
  Release_Audio_Devices();
}

}  // namespace

#include "device_reservation_test.moc"
