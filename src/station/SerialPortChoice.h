#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

struct Settings;

// The settings dialog's serial port groups without their widgets: which of
// the three users (TNC, radio, PSK keying) may take a port, the line
// parameters the groups offer, the radio type and the Icom address.
namespace serialports {

enum class PortUser { Tnc, Radio, PskKeying };

// The port a user holds now (0: none).
int portOf(const Settings& settings, PortUser user);
// A port above 0 that another user holds already. The TNC and the PSK
// keying never work at once, so only the radio's port is theirs to avoid.
bool portTaken(const Settings& settings, PortUser user, int port);

// A port choice: a port of another user is refused with its message and
// the user's port becomes none, as a choice of 0 would make it. A port
// outside 0 to 8 changes nothing and is refused without a message.
struct PortChoice {
    bool accepted = false;
    int port = 0; // what the user holds afterwards
    QString refusal; // the message for the operator; empty when accepted
};
PortChoice choosePort(Settings& settings, PortUser user, int port);

// The TNC line beyond its bit rate: applied to the port, never stored.
// "Parity" items of the TNC group and their letters, in item order.
QStringList tncParityCaptions();
char tncParityLetter(int item);
int tncParityItem(char letter); // -1 for a letter no item has

// The radio's parity as stored ("N", "O", "E") and its items.
QStringList radioParityCaptions();
QByteArray radioParityText(int item);
int radioParityItem(const QByteArray& stored); // anything else shows "None"

// The radio types the radio control knows, in list order; a stored type
// it does not know shows "None".
QStringList radioTypes();
int radioTypeItem(const QByteArray& stored);
bool isIcom(const QByteArray& stored);
bool isHamlib(const QByteArray& stored);

// The Icom CI-V address as the box shows it: two upper-case hexadecimal digits.
QString icomAddressText(int address);
// Two hexadecimal digits, either case; the error says what is wrong.
struct IcomAddress {
    std::optional<int> value;
    QString error;
};
IcomAddress parseIcomAddress(const QString& text);

} // namespace serialports
