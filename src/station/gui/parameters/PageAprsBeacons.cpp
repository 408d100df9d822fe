// "APRS/Beacons": APRS tracking, the beacon formats and the APRS beacon text.
#include "aprs/AprsBeacon.h"
#include "core/CommMode.h"
#include "core/Station.h"
#include "core/gui/ColourConvert.h"
#include "station/TerminalCore.h"
#include "station/gui/parameters/ParametersPages.h"
#include "station/gui/parameters/SettingsFields.h"
#include "station/gui/parameters/WidgetWatches.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace {

// The system's inactive-caption colour, as the stored colours name it.
constexpr ColourValue kInactiveCaption = 0xFF000003;

// What is typed shows and is stored in capitals.
class UpperCase final : public QValidator {
public:
    using QValidator::QValidator;
    // The text is changed in place and QLineEdit takes it over, so "abc" is shown as "ABC" while
    // typing. Acceptable is returned for an empty text too, so this validator does not hold back
    // Enter.
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// Builds the page from top to bottom. Rows go to the group opened last, so the order of the calls
// is the layout. The callbacks keep a reference to `f`, which therefore has to outlive the page's
// widgets.
void parameterspages::buildAprsBeacons(SettingsFields& f)
{
    QWidget* page = f.page();

    f.group("AprsTracking", QStringLiteral("APRS"));
    QCheckBox* active
        = f.check("AprsActive", QStringLiteral("APRS Active"), "My Station", "APRS Active", [&f, page] {
              // Read back from the settings, so this counts on the new state being stored before
              // the action runs.
              const bool on = f.settings().aprsActive;
              // The TNC takes the beacon lines in command mode; it needs a moment
              // after CMD before it listens.
              const QList<QByteArray> lines = aprs::activeSwitchCommands(f.settings(), on);
              // The command mode request goes out at once, while the lines wait for the timer;
              // they were worked out above and are copied into it, so a later edit does not change
              // them.
              TncDriver& tnc = f.core().tnc();
              tnc.run(tnc.commands().cmd(tnc.context()));
              // With the page as context object the timer is dropped if the page goes within the
              // 300 ms, and `f` is not touched after that.
              QTimer::singleShot(300, page, [&f, lines] {
                  TncScript script;
                  for (const QByteArray& l : lines)
                      script.line(l);
                  f.core().tnc().run(script);
              });
              // Runs straight away, thus before the TNC has been given its beacon lines.
              if (f.hooks().aprsActiveChanged)
                  f.hooks().aprsActiveChanged(on);
          });
    active->setToolTip(QStringLiteral(
        "Track the APRS stations heard and make the TNC send the APRS beacon instead of the packet beacon"));

    QLineEdit* call = f.text("AprsCall", QStringLiteral("APRS Call"), "My Station", "APRS Call");
    call->setToolTip(
        QStringLiteral("The station whose APRS reports are flagged, with their own colour and sound"));
    // Reports are matched in capitals, as the APRS window stores the call.
    call->setValidator(new UpperCase(call));

    QLineEdit* frequency
        = f.text("RadioFrequency", QStringLiteral("Radio frequency"), "My Station", "APRS Frequency");
    frequency->setToolTip(QStringLiteral("The APRS frequency in MHz, as 144.800; while the radio is active a "
                                         "click here tunes the radio to it"));
    QPushButton* tune = f.button("TuneToAprs", QStringLiteral("Tune to APRS frequency"),
        QStringLiteral("Tune the radio to the APRS frequency"), [&f, frequency] {
            // An empty text clears an earlier complaint, so one successful tuning removes the
            // message beside the frequency.
            f.showProblem(frequency,
                f.core().tuneToAprsFrequency() ? QString()
                                               : QStringLiteral("Type the frequency in MHz, as 144.800"));
        });
    // Unlike the button, a click in an empty box says nothing, since the user is about to type
    // there. Without an active radio the click does not tune either.
    new PressWatch(frequency, [&f, frequency] {
        if (!f.filling() && f.core().rig().active() && !frequency->text().trimmed().isEmpty())
            f.showProblem(frequency,
                f.core().tuneToAprsFrequency() ? QString()
                                               : QStringLiteral("Type the frequency in MHz, as 144.800"));
    });
    // White while the radio can be tuned, otherwise the inactive-caption colour.
    auto showRadio = [&f, frequency, tune] {
        // Asked anew at each run, because the radio may have come or gone since the page was
        // built.
        const bool radio = f.core().rig().active();
        QPalette p = frequency->palette();
        p.setColor(QPalette::Base, radio ? QColor(Qt::white) : toQColor(kInactiveCaption));
        frequency->setPalette(p);
        tune->setEnabled(radio);
    };
    f.onFill(showRadio);
    f.onChosen(showRadio);
    // The radio can change state while the page is open, without a fill or a choice. With
    // `frequency` as context the connection ends together with the box.
    QObject::connect(&f.core().rig(), &RigControl::activeChanged, frequency, showRadio);

    f.group("BeaconFormat", QStringLiteral("Beacon format"));
    // Made here, ahead of its group, because the callback of the APRS format box further down
    // needs it. It gets its place when f.row is called for it.
    QLineEdit* position = new QLineEdit(page);
    auto showPosition = [&f, position] {
        const Settings& s = f.settings();
        // The beacon as it goes out, up to where the fixed text begins.
        const QByteArray beacon = aprs::beaconText(s);
        // Keeps the position and the two characters after it: a position of 18 characters shows
        // the first 20 of the beacon. A beacon shorter than that is shown whole, as left() does
        // not run past the end.
        position->setText(
            QString::fromLatin1(beacon.left(aprs::beaconPosition(s.myLat, s.myLong).size() + 2)));
    };
    // In a packet mode the TNC's beacon is set up again in the new format.
    auto beaconAgain = [&f] {
        // In the other modes nothing is sent here; just the setting has changed.
        if (IsPacketMode(f.station().commMode))
            f.core().mail().SendMessageBeacon();
    };
    // This box needs both callbacks: the TNC's beacon is renewed, and the position shown below is
    // taken from the beacon text again.
    QCheckBox* aprsFormat = f.check("AprsFormat", QStringLiteral("APRS format"), "My Station",
        "Beacon in APRS", [beaconAgain, showPosition] {
            beaconAgain();
            showPosition();
        });
    aprsFormat->setToolTip(QStringLiteral("The packet beacon carries the station's APRS position"));
    QCheckBox* halvixFormat = f.check(
        "HalVixFormat", QStringLiteral("Hal-Vix format"), "My Station", "Beacon in Halvix", beaconAgain);
    halvixFormat->setToolTip(
        QStringLiteral("The packet beacon names the stations that have mail waiting here"));

    f.column();
    QGroupBox* unp = f.group("UnpAprsGroup", QStringLiteral(" UNP APRS text"));
    QLineEdit* unpText = f.text("UnpAprsText", QString(), "My Station", "UNP APRS Text");
    unpText->setToolTip(
        QStringLiteral("Destination and path of the APRS beacon, sent to the TNC after \"UNP \""));
    // The group's title carries the TNC's name, so it is made anew at each fill; the title given
    // above serves until the first one.
    f.onFill([&f, unp] {
        unp->setTitle(QString::fromLatin1(f.settings().tncName) + QStringLiteral(" UNP APRS text"));
    });

    f.group("AprsBeaconText", QStringLiteral("APRS beacon text"));
    position->setObjectName(QStringLiteral("AprsPosition"));
    position->setReadOnly(true);
    position->setToolTip(QStringLiteral("Calculated from Lat/Long for home station"));
    f.row(QStringLiteral("Position"), position);
    // The read-only box has no setting of its own. Its text is derived, so it has to be refreshed
    // both after a fill and after a choice.
    f.onFill(showPosition);
    f.onChosen(showPosition);
    QLineEdit* fixed
        = f.text("AprsFixedBeaconText", QStringLiteral("Fixed text"), "My Station", "APRS Fixed beacon text");
    fixed->setToolTip(QStringLiteral("Variable part, change at will"));
    new EnterWatch(fixed);
}
