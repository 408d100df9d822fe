// Random text through the calls a script makes on the bus, on the real main
// window: no crash, a refused text changes nothing, and an accepted one puts
// on the TNC link only what its keys type.
#include "automation/ScriptText.h"
#include "automation/gui/StationAutomation.h"
#include "core/Station.h"
#include "station/gui/TFormMain.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
struct Harness : MainWindowFixture {
    std::unique_ptr<StationAutomation> automation;
    Harness()
        : MainWindowFixture(true)
    {
        automation = std::make_unique<StationAutomation>(form->core(), form->transmitWindow());
    }
};

Harness& harness()
{
    static std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_script_calls";
        static char* argv[] = { name, nullptr };
        app = std::make_unique<QApplication>(argc, argv);
    }
    // Gone with the application, before it takes the windows' platform away.
    static Harness* h = [] {
        auto* made = new Harness;
        qAddPostRoutine([] { delete h; });
        return made;
    }();
    return *h;
}

// The text as a script's bus call would carry it, three ways.
QString textOf(std::uint8_t how, const QByteArray& bytes)
{
    switch (how % 3) {
    case 0:
        return QString::fromUtf8(bytes);
    case 1:
        return QString::fromLatin1(bytes);
    default:
        return QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Harness& h = harness();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString text = textOf(data[0], bytes);

    h.link.takeWritten();
    const bool typed = h.automation->Transmit(text);
    QCoreApplication::processEvents();
    const QByteArray sent = h.link.takeWritten();
    const bool acceptable = scripttext::problem(text, scripttext::Use::Typed).isEmpty();
    if (typed != acceptable || (!typed && !sent.isEmpty()))
        std::abort();
    // Every byte on the link is one the text types (a line end as CR); the
    // transmit path may add its own line ends.
    for (char c : sent) {
        if (c != '\r' && c != '\t' && c != '\b' && !text.contains(QChar::fromLatin1(c)))
            std::abort();
    }

    auto* call = h.form->findChild<QComboBox*>(QStringLiteral("ComboBoxcall"));
    const QString before = call->currentText();
    const bool set = h.automation->SetText(QStringLiteral("ComboBoxcall"), text);
    QCoreApplication::processEvents();
    if (!set && call->currentText() != before)
        std::abort();
    h.automation->Text(QStringLiteral("ComboBoxcall"));
    return 0;
}
