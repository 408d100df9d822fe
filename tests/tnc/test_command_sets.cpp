// Every operation of every model, byte for byte. In the expected texts "^X"
// stands for the control character Ctrl-X and "\r" is a line end.
#include "tnc/TncCommandSet.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Turns the readable notation into the bytes a script should hold. "^CX\r" becomes three bytes,
// 0x03, 'X' and 0x0D, because only the one capital after the caret belongs to the control
// character. A caret before anything but A to Z stays a plain caret. The text ends at its first
// zero byte, so an expected script cannot contain one.
QByteArray tnc(const char* text)
{
    QByteArray out;
    for (const char* p = text; *p; ++p) {
        // Looking one character ahead is fine even on the last one: p[1] is then the terminating
        // zero, which fails the range test.
        if (*p == '^' && p[1] >= 'A' && p[1] <= 'Z') {
            // In ASCII the capitals start one above '@', so the difference is the control code:
            // 'C' is 0x43, '@' is 0x40, and the result is 0x03. In the same way 'T' gives 0x14 and
            // 'Z' gives 0x1A.
            out.append(static_cast<char>(p[1] - '@'));
            // Steps over the letter as well. Without this it would be appended a second time as
            // ordinary text.
            ++p;
        } else {
            out.append(*p);
        }
    }
    return out;
}

using M = TncModel;
using C = CommMode;
using Op = std::function<TncScript(TncCommandSet&, const TncContext&)>;

// One case of a table. The rows are filled by position, so the order of the fields matters: a new
// field belongs at the end with a default, or the existing rows have to change.
struct Row {
    const char* name;
    TncModel model;
    CommMode mode;
    // The call under test. It gets the command set by non-const reference because several
    // operations change remembered state, not just return a script.
    Op op;
    const char* expected;
    // Adjusts the options before the model is set. Most rows leave it out and get an empty
    // function, which must not be called: std::function throws when it is empty.
    std::function<void(TncOptions&)> options = {};
};

// Runs the rows independently of one another. Options, command set and context are built anew
// inside the loop, so a row sees the state just after setModel and its place in the table has no
// influence. Sequences in which one call affects a later one need a test of their own with a
// shared command set.
void check(const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TncOptions o;
        if (r.options)
            r.options(o);
        TncCommandSet set;
        set.setModel(r.model, o);
        // Only the mode is filled in. Everything else in the context, such as pactorMonitor or
        // asciiSpeed, keeps its default, and the expected texts of the tables rest on those
        // defaults.
        TncContext c;
        c.mode = r.mode;
        // Compares the flattened bytes, in which waits do not show: PK-232 transmit in Baudot has
        // a wait as its third step, yet its row expects just "^CX\r". Timing therefore has to be
        // checked on the steps. EXPECT, not ASSERT, lets the remaining rows run after a mismatch.
        EXPECT_EQ(r.op(set, c).bytes(), tnc(r.expected)) << r.name;
    }
}

// Adapters that give the member functions the common signature of a row. The mode does not appear
// here, since it travels in the context that check() fills.
const Op entry = [](TncCommandSet& s, const TncContext& c) { return s.modeEntry(c); };
const Op tx = [](TncCommandSet& s, const TncContext& c) { return s.transmit(c); };
const Op rx = [](TncCommandSet& s, const TncContext& c) { return s.receive(c); };
const Op disc = [](TncCommandSet& s, const TncContext& c) { return s.disconnect(c); };
const Op over = [](TncCommandSet& s, const TncContext& c) { return s.over(c); };
} // namespace

// The order of the lines is part of what is checked. On the PK models HB comes before PACLEN for
// VHF but after MAXF for HF. The openings differ too: the PK models start with ^C directly before
// PACKET, the MFJ with ^C on a line of its own, and the KAM and KPC-3 without ^C.
TEST(TncCommandSets, PacketModeEntries)
{
    // The MFJ has two radio ports, and HF takes the one that VHF leaves free: with mfjVhfRadioPort
    // at 2, VHF sends "Radio 2" and HF sends "Radio 1". With the default it is the other way
    // round. On the KAM the kamXl option changes only the port line, from "|A" and "~A" to "~1A"
    // and "~2A".
    check({
        { "PK-232 VHF", M::PK232, C::PacketVhf, entry,
            "^CPACKET\r|A\rHB 1200\rPACLEN 30/128\rMAXF 1/4\rVHF ON\r" },
        { "PK-232 HF", M::PK232, C::PacketHf, entry,
            "^CPACKET\r|0\rPACLEN 30/128\rMAXF 1/4\rHB 300\rVHF OFF\r" },
        { "PK-88 as PK-232", M::PK88, C::PacketVhf, entry,
            "^CPACKET\r|A\rHB 1200\rPACLEN 30/128\rMAXF 1/4\rVHF ON\r" },
        { "PK-900 VHF", M::PK900, C::PacketVhf, entry,
            "^CPACKET\r|A\rHB 300/1200\rPACLEN 30/128\rMAXF 1/4\rVHF OFF/ON\r" },
        { "PK-900 HF", M::PK900, C::PacketHf, entry,
            "^CPACKET\r|0\rPACLEN 30/128\rMAXF 1/4\rHB 300/1200\rVHF OFF/ON\r" },
        { "KAM VHF", M::KAM, C::PacketVhf, entry, "|A\rHB 300/1200\rPACLEN 30/128\rMAXF 1/4\r" },
        { "KAM HF", M::KAM, C::PacketHf, entry, "~A\rPACLEN 30/128\rMAXF 1/4\rHB 300/1200\r" },
        { "KAM XL VHF", M::KAM, C::PacketVhf, entry, "~1A\rHB 300/1200\rPACLEN 30/128\rMAXF 1/4\r",
            [](TncOptions& o) { o.kamXl = true; } },
        { "KAM XL HF", M::KAM, C::PacketHf, entry, "~2A\rPACLEN 30/128\rMAXF 1/4\rHB 300/1200\r",
            [](TncOptions& o) { o.kamXl = true; } },
        { "KPC-3 VHF", M::KPC3, C::PacketVhf, entry, "HF OFF\r|A\rHB 300/1200\rPACLEN 30/128\rMAXF 1/4\r" },
        { "KPC-3 HF", M::KPC3, C::PacketHf, entry, "HF ON\r~A\rPACLEN 30/128\rMAXF 1/4\rHB 300/1200\r" },
        { "MFJ VHF", M::MFJ1278, C::PacketVhf, entry, "^C\rMODE VP\rRadio 1\rPACLEN 30/128\rMAXF 1/4\r" },
        { "MFJ HF", M::MFJ1278, C::PacketHf, entry, "^C\rMODE HP\rRadio 2\rPACLEN 30/128\rMAXF 1/4\r" },
        { "MFJ VHF on radio port 2", M::MFJ1278, C::PacketVhf, entry,
            "^C\rMODE VP\rRadio 2\rPACLEN 30/128\rMAXF 1/4\r", [](TncOptions& o) { o.mfjVhfRadioPort = 2; } },
        { "MFJ HF with VHF on port 2", M::MFJ1278, C::PacketHf, entry,
            "^C\rMODE HP\rRadio 1\rPACLEN 30/128\rMAXF 1/4\r", [](TncOptions& o) { o.mfjVhfRadioPort = 2; } },
        { "TNC2 as MFJ", M::TNC2, C::PacketVhf, entry, "^C\rMODE VP\rRadio 1\rPACLEN 30/128\rMAXF 1/4\r" },
        { "custom packet lines", M::PK232, C::PacketHf, entry,
            "^CPACKET\r|0\rPACLEN 64\rMAXF 2\rHB 300\rVHF OFF\r",
            [](TncOptions& o) {
                // The option holds the complete command line, keyword included, and replaces the
                // default "PACLEN 30/128" as a whole. The HB and VHF lines around it are not
                // affected.
                o.hfPaclen = "PACLEN 64";
                o.hfMaxframe = "MAXF 2";
            } },
        { "soundcard", M::Soundcard, C::PacketVhf, entry, "" },
    });
}

// An empty expected text means that the model sends nothing for the mode. That holds for the
// models without HF in the last rows, but also for single gaps in an HF model, such as Signal on
// the KAM.
TEST(TncCommandSets, HfModeEntries)
{
    // The KAM Baudot entry sends its polarity, shift and USOS settings first and RTTY just once,
    // at the end. On the MFJ the closing K follows the mode line in Baudot, ASCII, CW and Pactor,
    // while the AMTOR and NAVTEX entries end without it.
    check({
        { "PK-232 Baudot", M::PK232, C::Baudot, entry,
            "^CBAUDOT\r^CRXR OFF\rTXR OFF\r^CWI OFF\r^CUSOS ON\r" },
        { "PK-900 Baudot", M::PK900, C::Baudot, entry,
            "^C|0\rBAUDOT\r^CRXR OFF\rTXR OFF\r^CWI OFF\r^CUSOS ON\r" },
        { "KAM Baudot", M::KAM, C::Baudot, entry, "^CX\rINV OFF\rFS OFF\r^CX\rSH 170\r^CX\rUSOS ON\rRTTY\r" },
        { "MFJ Baudot", M::MFJ1278, C::Baudot, entry,
            "^C\rRadio 2\r^C\rRXI OFF\rTXI OFF\r^C\rUNSH ON\rMODE HB\rK\r" },
        { "PK-232 AMTOR monitor", M::PK232, C::AmtorMonitor, entry, "^CALIST\r" },
        { "KAM AMTOR monitor", M::KAM, C::AmtorMonitor, entry, "LAMTOR\r" },
        { "MFJ AMTOR monitor", M::MFJ1278, C::AmtorMonitor, entry, "^C\rMODE AM\rLISTEN\r" },
        { "PK-900 AMTOR standby", M::PK900, C::AmtorStandby, entry, "^C|0\rAMTOR\r" },
        { "KAM AMTOR standby", M::KAM, C::AmtorStandby, entry, "AMTOR\r" },
        { "MFJ AMTOR standby", M::MFJ1278, C::AmtorStandby, entry, "^C\rRadio 2\rMODE AM\r" },
        { "PK-232 Pactor standby", M::PK232, C::Pactor, entry, "^CPACTOR\r" },
        { "KAM Pactor standby", M::KAM, C::Pactor, entry, "^CX\rPACTOR\r" },
        { "MFJ Pactor standby", M::MFJ1278, C::Pactor, entry, "^C\rRadio 2\rMODE PT\rK\r" },
        { "PK-232 CW", M::PK232, C::Cw, entry, "^CMORSE\r" },
        { "PK-900 CW", M::PK900, C::Cw, entry, "^C|0\rMORSE\r" },
        { "KAM CW", M::KAM, C::Cw, entry, "CW\r" },
        { "MFJ CW", M::MFJ1278, C::Cw, entry, "^C\rRadio 2\rMODE CW\rK\r" },
        { "MFJ MCW", M::MFJ1278, C::Cw, entry, "^C\rRadio 2\rMODE MC\rK\r",
            [](TncOptions& o) { o.mfjMcw = true; } },
        { "PK-232 ASCII", M::PK232, C::Ascii, entry, "^CASCII\r^CWI OFF\r^CRXR OFF\rTXR OFF\r" },
        { "KAM ASCII", M::KAM, C::Ascii, entry, "^CX\rSH 170\r^CX\rINV OFF\rFS OFF\r^CX\rASC 110\r" },
        { "MFJ ASCII", M::MFJ1278, C::Ascii, entry, "^C\rRadio 2\r^C\rRXI OFF\rTXI OFF\rMODE HA\rK\r" },
        { "PK-232 Signal", M::PK232, C::Signal, entry, "^C^C^CRXR OFF\rTXR OFF\rSIGNAL\r" },
        { "PK-900 NAVTEX", M::PK900, C::Navtex, entry, "^C|0\r^C^CRXR OFF\rTXR OFF\rNAVTEX\r" },
        { "KAM NAVTEX", M::KAM, C::Navtex, entry, "NAVTEX\r" },
        { "MFJ NAVTEX", M::MFJ1278, C::Navtex, entry, "^C\rRadio 2\rMODE AM\rNAVTEX ON\r" },
        { "KAM Signal: none", M::KAM, C::Signal, entry, "" },
        { "PK-88 Baudot: HF is for HF models only", M::PK88, C::Baudot, entry, "" },
        { "TNC2 Baudot", M::TNC2, C::Baudot, entry, "" },
        { "KPC-3 CW", M::KPC3, C::Cw, entry, "" },
    });
}

// The mode alone does not settle the Pactor entry: the pactorMonitor flag selects listening or
// standby. One command set is used throughout, so the test also shows that setModel can switch an
// object already in use to another command family.
TEST(TncCommandSets, PactorMonitorAndStandbyBothInModeFive)
{
    TncCommandSet set;
    set.setModel(TncModel::PK232, {});
    TncContext c;
    c.mode = CommMode::Pactor;
    c.pactorMonitor = true;
    EXPECT_EQ(set.modeEntry(c).bytes(), tnc("^CPTLIST\r"));
    // Back to standby on the same object: the flag is read from the context at each entry, so the
    // listening entry before it leaves no trace.
    c.pactorMonitor = false;
    EXPECT_EQ(set.modeEntry(c).bytes(), tnc("^CPACTOR\r"));
    set.setModel(TncModel::KAM, {});
    c.pactorMonitor = true;
    EXPECT_EQ(set.modeEntry(c).bytes(), tnc("^CX\rPTLISTEN\r"));
    set.setModel(TncModel::MFJ1278, {});
    // The flag is still true here, yet the script equals the MFJ standby entry in the HF table:
    // this model has no separate listening command.
    EXPECT_EQ(set.modeEntry(c).bytes(), tnc("^C\rRadio 2\rMODE PT\rK\r"));
}

// Line ends carry meaning in these rows. In packet mode "^CD" without one is the return to
// receive, and "^CD\r" is the disconnect, so dropping or adding a final "\r" turns one operation
// into the other.
TEST(TncCommandSets, LinkOperations)
{
    // "^CT" and "^T" are easily confused: the KAM transmit in Baudot is two bytes, 0x03 and 'T',
    // while the MFJ transmit is the single byte 0x14. For Pactor the MFJ repeats its whole mode
    // entry before "^CT\r". The TNC2 shares that command but has no HF entries, so only "^CT\r" is
    // left.
    check({
        { "PK-232 TX packet", M::PK232, C::PacketVhf, tx, "^CCONVERS\r" },
        { "PK-232 TX AMTOR monitor", M::PK232, C::AmtorMonitor, tx, "^CFEC\r" },
        { "PK-232 TX Pactor", M::PK232, C::Pactor, tx, "^CPTS\r" },
        { "PK-232 TX Baudot", M::PK232, C::Baudot, tx, "^CX\r" },
        { "KAM TX packet", M::KAM, C::PacketVhf, tx, "CONVERS\r" },
        { "KAM TX AMTOR", M::KAM, C::AmtorStandby, tx, "^CX\rFEC\r^CT\r" },
        { "KAM TX Pactor", M::KAM, C::Pactor, tx, "^CX\rPACTOR\r^CT\r" },
        { "KAM TX Baudot", M::KAM, C::Baudot, tx, "^CT" },
        { "KPC-3 TX packet", M::KPC3, C::PacketHf, tx, "CONVERS\r" },
        { "MFJ TX packet", M::MFJ1278, C::PacketVhf, tx, "CONVERS\r" },
        { "MFJ TX ASCII", M::MFJ1278, C::Ascii, tx, "^T" },
        { "MFJ TX AMTOR", M::MFJ1278, C::AmtorMonitor, tx, "FEC\rK\r" },
        { "MFJ TX Pactor", M::MFJ1278, C::Pactor, tx, "^C\rRadio 2\rMODE PT\rK\r^CT\r" },
        { "TNC2 TX Pactor: no entry of its own", M::TNC2, C::Pactor, tx, "^CT\r" },
        { "TNC2 TX Baudot", M::TNC2, C::Baudot, tx, "^T" },
        { "MFJ TX CW", M::MFJ1278, C::Cw, tx, "" },
        { "PK-232 RX packet", M::PK232, C::PacketVhf, rx, "^CD" },
        { "PK-232 RX Baudot", M::PK232, C::Baudot, rx, "^CR\r" },
        { "KAM RX packet", M::KAM, C::PacketVhf, rx, "^CD" },
        { "KAM RX Pactor", M::KAM, C::Pactor, rx, "^CA" },
        { "KAM RX CW", M::KAM, C::Cw, rx, "^CR" },
        { "MFJ RX packet", M::MFJ1278, C::PacketHf, rx, "^CD" },
        { "MFJ RX AMTOR", M::MFJ1278, C::AmtorStandby, rx, "^CQRT\r" },
        { "MFJ RX Pactor", M::MFJ1278, C::Pactor, rx, "^CDD" },
        { "MFJ RX CW", M::MFJ1278, C::Cw, rx, "^R" },
        { "MFJ RX NAVTEX", M::MFJ1278, C::Navtex, rx, "" },
        { "PK-232 disconnect packet", M::PK232, C::PacketVhf, disc, "^CD\r" },
        { "PK-232 disconnect Baudot", M::PK232, C::Baudot, disc, "^D" },
        { "KAM disconnect packet", M::KAM, C::PacketVhf, disc, "^CD\r" },
        { "KAM disconnect AMTOR", M::KAM, C::AmtorStandby, disc, "^CE" },
        { "MFJ disconnect packet", M::MFJ1278, C::PacketVhf, disc, "^CD\r" },
        { "MFJ disconnect Baudot", M::MFJ1278, C::Baudot, disc, "" },
        { "PK-900 over", M::PK900, C::Baudot, over, "^D" },
        { "KPC-3 over", M::KPC3, C::PacketVhf, over, "^CE" },
        { "TNC2 over", M::TNC2, C::PacketVhf, over, "" },
        { "PK-88 RX as PK-232", M::PK88, C::PacketVhf, rx, "^CD" },
        { "TNC2 disconnect as MFJ", M::TNC2, C::PacketVhf, disc, "^CD\r" },
    });
}

// Opening the menu sends something only where a mode has to be left first. On the KAM that is one
// common "^CX\r" for the HF modes, with packet and PSK excepted. The MFJ needs different lines for
// AMTOR, Pactor and NAVTEX, and nothing for Baudot, ASCII or CW.
TEST(TncCommandSets, OpeningTheModesMenuLeavesTheHfModeOnKamAndMfj)
{
    const auto menu = [](TncCommandSet& s, const TncContext& c) { return s.modesMenuOpened(c); };
    // The TNC2 rows guard against testing for the MFJ command family alone: it shares the MFJ
    // packet commands but must stay silent here because it has no HF modes. The KPC-3 rows do the
    // same for the KAM family.
    check({
        { "KAM Baudot", M::KAM, C::Baudot, menu, "^CX\r" },
        { "KAM CW", M::KAM, C::Cw, menu, "^CX\r" },
        { "KAM AMTOR monitor", M::KAM, C::AmtorMonitor, menu, "^CX\r" },
        { "KAM Pactor", M::KAM, C::Pactor, menu, "^CX\r" },
        { "KAM NAVTEX", M::KAM, C::Navtex, menu, "^CX\r" },
        { "KAM GTOR", M::KAM, C::Gtor, menu, "^CX\r" },
        { "KAM USB", M::KAM, C::Usb, menu, "^CX\r" },
        { "KAM XL ASCII", M::KAM, C::Ascii, menu, "^CX\r", [](TncOptions& o) { o.kamXl = true; } },
        { "KAM packet VHF", M::KAM, C::PacketVhf, menu, "" },
        { "KAM packet HF", M::KAM, C::PacketHf, menu, "" },
        { "KAM PSK", M::KAM, C::Psk, menu, "" },
        { "MFJ AMTOR monitor", M::MFJ1278, C::AmtorMonitor, menu, "^C\r" },
        { "MFJ AMTOR standby", M::MFJ1278, C::AmtorStandby, menu, "^C\r" },
        { "MFJ Pactor", M::MFJ1278, C::Pactor, menu, "^C\rEXIT\r" },
        { "MFJ NAVTEX", M::MFJ1278, C::Navtex, menu, "NAVTEX OFF\r^C\r" },
        { "MFJ Baudot", M::MFJ1278, C::Baudot, menu, "" },
        { "MFJ ASCII", M::MFJ1278, C::Ascii, menu, "" },
        { "MFJ CW", M::MFJ1278, C::Cw, menu, "" },
        { "MFJ packet", M::MFJ1278, C::PacketVhf, menu, "" },
        { "TNC2 AMTOR: links as MFJ, no HF", M::TNC2, C::AmtorStandby, menu, "" },
        { "TNC2 Pactor", M::TNC2, C::Pactor, menu, "" },
        { "TNC2 NAVTEX", M::TNC2, C::Navtex, menu, "" },
        { "KPC-3 Baudot: Kantronics, no HF", M::KPC3, C::Baudot, menu, "" },
        { "KPC-3 packet", M::KPC3, C::PacketHf, menu, "" },
        { "PK-232 Baudot", M::PK232, C::Baudot, menu, "" },
        { "PK-232 Pactor", M::PK232, C::Pactor, menu, "" },
        { "PK-88 AMTOR", M::PK88, C::AmtorStandby, menu, "" },
        { "PK-900 NAVTEX", M::PK900, C::Navtex, menu, "" },
        { "soundcard PSK", M::Soundcard, C::Psk, menu, "" },
        { "soundcard Baudot", M::Soundcard, C::Baudot, menu, "" },
    });
}

// Looks at the steps and not at the bytes, because a wait adds nothing to the byte text and a
// missing one would go unnoticed in the tables.
TEST(TncCommandSets, TransmitWaitsAfterXExceptInCw)
{
    TncCommandSet set;
    set.setModel(TncModel::PK232, {});
    TncContext c;
    c.mode = CommMode::Baudot;
    const TncScript baudot = set.transmit(c);
    // ASSERT stops the test on a wrong count. Going on would index steps[2] beyond the end of the
    // vector.
    ASSERT_EQ(baudot.steps.size(), 3u);
    // The wait must be the last step, after the command has gone out, and it carries no bytes of
    // its own, just the value 200.
    EXPECT_EQ(baudot.steps[2], (TncStep { TncStep::Wait, {}, 200 }));
    c.mode = CommMode::Cw;
    // In CW the script ends after two steps, so exactly the wait is missing.
    EXPECT_EQ(set.transmit(c).steps.size(), 2u);
}

// Covers operations that take an argument besides the context. The lambdas bind a fixed argument,
// so that calls with different signatures fit into the same table.
TEST(TncCommandSets, CallsFlushesAndQueries)
{
    // Builds an operation for a given reason. The reason is captured by value because the inner
    // function is stored in the row and runs after flushOp has returned.
    const auto flushOp
        = [](FlushReason r) { return [r](TncCommandSet& s, const TncContext& c) { return s.flush(c, r); }; };
    // Given in lower case on purpose: the expected "PTC W1AW-1" shows that the call is upper-cased
    // and that its hyphen and digit survive.
    const auto pactor = [](TncCommandSet& s, const TncContext& c) { return s.pactorConnect(c, "w1aw-1"); };
    const auto amtor = [](TncCommandSet& s, const TncContext& c) { return s.amtorCall(c, "WAWA"); };
    // The one call here that ignores the model: the row uses a PK-232 and still expects the KAM
    // form with "^CX\r" in front.
    const auto gtor = [](TncCommandSet& s, const TncContext& c) { return s.gtorCall(c, "W1AW"); };
    const auto cs = [](TncCommandSet& s, const TncContext& c) { return s.connectState(c); };
    const auto mh = [](TncCommandSet& s, const TncContext& c) { return s.callsHeard(c); };
    // The identification is the transmit command of the current mode followed by one control
    // character. In Baudot that gives "^CX\r" and then ^Z; in AMTOR monitor it gives "^CFEC\r".
    // The PK-900 ends with ^F where the PK-232 and PK-88 use ^Z.
    const auto cwid = [](TncCommandSet& s, const TncContext& c) { return s.cwIdentification(c); };
    const auto brk = [](TncCommandSet& s, const TncContext& c) { return s.breakIn(c); };
    // An empty script is the answer both for an unsupported model and for a reason that needs no
    // command: a time-out flush sends nothing even on the PK-232, which has a flush command.
    check({
        { "PK-232 operator flush", M::PK232, C::PacketVhf, flushOp(FlushReason::Operator), "^CTC\r" },
        { "PK-900 flush before calling", M::PK900, C::Baudot, flushOp(FlushReason::BeforeCalling), "^CTC\r" },
        { "time-out flush sends nothing", M::PK232, C::PacketVhf, flushOp(FlushReason::Timeout), "" },
        { "KAM flush", M::KAM, C::PacketVhf, flushOp(FlushReason::Operator), "" },
        { "PK-232 Pactor connect", M::PK232, C::Pactor, pactor, "^CPACTOR\rPTC W1AW-1\r" },
        { "KAM Pactor connect", M::KAM, C::Pactor, pactor, "^CX\rPACTOR W1AW-1\r" },
        { "MFJ Pactor connect", M::MFJ1278, C::Pactor, pactor, "C W1AW-1\r" },
        { "KPC-3 Pactor connect: not an HF model", M::KPC3, C::Pactor, pactor, "" },
        { "PK-88 Pactor connect", M::PK88, C::Pactor, pactor, "" },
        { "PK-232 AMTOR call", M::PK232, C::AmtorStandby, amtor, "^CARQ WAWA\r" },
        { "KAM AMTOR call", M::KAM, C::AmtorStandby, amtor, "^CX\rAMTOR WAWA\r" },
        { "MFJ AMTOR call", M::MFJ1278, C::AmtorStandby, amtor, "ARQ WAWA\r" },
        { "TNC2 AMTOR call: not an HF model", M::TNC2, C::AmtorStandby, amtor, "" },
        { "GTOR call uses the KAM commands on any model", M::PK232, C::Gtor, gtor, "^CX\rGTOR W1AW\r" },
        { "PK-232 connect state", M::PK232, C::PacketVhf, cs, "^CCS\r" },
        { "KAM connect state", M::KAM, C::PacketVhf, cs, "^CST\r" },
        { "MFJ connect state", M::MFJ1278, C::PacketVhf, cs, "^C\rCST\r" },
        { "KPC-3 calls heard", M::KPC3, C::PacketVhf, mh, "^CMH\r" },
        { "PK-232 CW ID in Baudot", M::PK232, C::Baudot, cwid, "^CX\r^Z" },
        { "PK-88 CW ID", M::PK88, C::Baudot, cwid, "^CX\r^Z" },
        { "PK-900 CW ID", M::PK900, C::AmtorMonitor, cwid, "^CFEC\r^F" },
        { "KAM CW ID", M::KAM, C::Baudot, cwid, "" },
        { "PK-232 break-in", M::PK232, C::AmtorStandby, brk, "^CACHANGE\r" },
        { "KAM break-in", M::KAM, C::AmtorStandby, brk, "^CT" },
        { "MFJ break-in", M::MFJ1278, C::AmtorStandby, brk, "^CCHANGE\r" },
        { "TNC2 break-in", M::TNC2, C::AmtorStandby, brk, "" },
        { "PK-88 break-in", M::PK88, C::AmtorStandby, brk, "" },
    });
}

// A call is inserted into a command line, so a carriage return in it would end that line early and
// 0x03 would reach the controller as a control character. Both have to be gone before the script
// is built.
TEST(TncCommandSets, ACallFromOutsideCannotCarryControlCharacters)
{
    TncCommandSet set;
    set.setModel(TncModel::PK232, {});
    TncContext c;
    c.mode = CommMode::Pactor;
    // The literal is split after \x03 because a hex escape takes in all hex digits that follow,
    // and the 'A' would become part of it. The nine bytes are W, 1, 0x03, A, W, CR, space, M and
    // E. Dropping the control characters and the space leaves "W1AWME".
    EXPECT_EQ(set.pactorConnect(c,
                     QByteArray("W1\x03"
                                "AW\r ME",
                         9))
                  .bytes(),
        tnc("^CPACTOR\rPTC W1AWME\r"));
    c.mode = CommMode::PacketVhf;
    // The mail list is cleaned by a looser rule than a single call: the comma stays, since it
    // separates calls, and the 0x03 behind it vanishes without leaving a gap.
    EXPECT_EQ(set.readTheMail(c, "n0bbs,\x03x").bytes(), tnc("^CMonitor 0\rMBX N0BBS,X\r"));
    // Slash and hyphen are legal in a call and remain, while the question mark goes. The last
    // character, 0x7F, lies above the printable range, so a test for codes below 0x20 alone would
    // let it through.
    EXPECT_EQ(cleanCallForCommand("ab/1-c?\x7f"), "AB/1-C");
}

// Three kinds of argument follow different rules: a single call loses its spaces, a mail list
// needs them as separators, and an AMTOR selcal loses its spaces but keeps the star.
TEST(TncCommandSets, ListsKeepTheirSeparatorsAndSelcalsTheirStar)
{
    // Captures just the pointer, not a copy of the text. This works because the rows pass string
    // literals, which live as long as the program; a temporary buffer would be gone when check()
    // runs the operation.
    const auto mail = [](const char* calls) {
        return [calls](TncCommandSet& s, const TncContext& c) { return s.readTheMail(c, calls); };
    };
    const auto arq = [](const char* selcal) {
        return [selcal](TncCommandSet& s, const TncContext& c) { return s.amtorCall(c, selcal); };
    };
    // In the first row the outer blanks are trimmed and the tab becomes a space. The MFJ list is
    // limited to ten characters after LCALLS: "G4ABC G9XYZ" has eleven, so the final Z is lost. In
    // the row with control characters the carriage return and 0x03 together leave a single space,
    // which keeps the two calls apart.
    check({
        { "PK-232 mail from two calls", M::PK232, C::PacketVhf, mail(" k1ab\tg9xyz "),
            "^CMonitor 0\rMBX K1AB G9XYZ\r" },
        { "KAM mail from a comma list", M::KAM, C::PacketVhf, mail("k1ab,g9xyz"),
            "^CBUDLIST ON\rBUDCALLS K1AB,G9XYZ\rMCOM OFF/OFF\rMA ON/ON\r" },
        { "MFJ mail list cut at 10 characters", M::MFJ1278, C::PacketVhf, mail("G4ABC G9XYZ"),
            "^C\rMONITOR ON\rMA OFF\rBUDLIST ON\rLCALLS G4ABC G9XY\r" },
        { "mail list without control characters", M::PK232, C::PacketVhf, mail("K1AB\r\x03G9XYZ"),
            "^CMonitor 0\rMBX K1AB G9XYZ\r" },
        { "PK-232 AMTOR call with a star", M::PK232, C::AmtorStandby, arq("kab*"), "^CARQ KAB*\r" },
        { "KAM AMTOR call with a star", M::KAM, C::AmtorStandby, arq("KAB*"), "^CX\rAMTOR KAB*\r" },
        { "MFJ AMTOR call with a star", M::MFJ1278, C::AmtorStandby, arq("KAB*"), "ARQ KAB*\r" },
        { "AMTOR call without control characters", M::PK232, C::AmtorStandby,
            arq("K\x03"
                "A B*\r"),
            "^CARQ KAB*\r" },
    });
}

// A parameter change often depends on the current mode as well as the model. The KAM leaves its
// mode with "^CX\r" to accept a change and must enter it again afterwards. The MFJ adds K only
// when the mode being changed is the one in use, as its two Baudot speed rows show.
TEST(TncCommandSets, HfParameters)
{
    const auto rb = [](TncCommandSet& s, const TncContext& c) { return s.baudotSpeed(c, 45); };
    // The MFJ rows expect HB for Baudot but VA for ASCII. These are the forms a command set starts
    // with, and check() gives each row a new one; after a mode entry or a shift change the letters
    // can differ.
    const auto ab = [](TncCommandSet& s, const TncContext& c) { return s.asciiSpeedCommand(c, 1200); };
    // The shift is chosen by letter. On the KAM 'W' becomes "SH 850" and 'C' becomes "SH 425",
    // whereas the PK-232 answers 'W' with the switch "WI ON".
    const auto shiftW = [](TncCommandSet& s, const TncContext& c) { return s.shift(c, 'W'); };
    const auto shiftC = [](TncCommandSet& s, const TncContext& c) { return s.shift(c, 'C'); };
    // The MFJ uses different keywords for the same setting: RXI and TXI in ASCII, RI and TI in
    // AMTOR.
    const auto phaseR = [](TncCommandSet& s, const TncContext& c) { return s.phase(c, 'R'); };
    const auto usosOff = [](TncCommandSet& s, const TncContext& c) { return s.usos(c, false); };
    const auto lt = [](TncCommandSet& s, const TncContext& c) { return s.letters(c); };
    const auto fg = [](TncCommandSet& s, const TncContext& c) { return s.figures(c); };
    // Four digits on purpose: the command has room for three, and the excess is cut from the end,
    // so 1234 is sent as 123.
    const auto msp = [](TncCommandSet& s, const TncContext& c) { return s.cwSpeed(c, 1234); };
    // Similar texts again mean different bytes. The KAM unlock "^CU" is 0x03 followed by 'U',
    // while the MFJ lock "^U" is the single byte 0x15.
    const auto lock = [](TncCommandSet& s, const TncContext& c) { return s.cwLock(c); };
    const auto unlock = [](TncCommandSet& s, const TncContext& c) { return s.cwUnlock(c); };
    check({
        { "PK-232 Baudot speed", M::PK232, C::Baudot, rb, "^CRB 45\r" },
        { "KAM Baudot speed re-enters", M::KAM, C::Baudot, rb, "^CX\rRB 45\rRTTY\r" },
        { "MFJ Baudot speed in Baudot", M::MFJ1278, C::Baudot, rb, "^C\rMODE HB,45\rK\r" },
        { "MFJ Baudot speed elsewhere", M::MFJ1278, C::Cw, rb, "^C\rMODE HB,45\r" },
        { "PK-900 ASCII speed", M::PK900, C::Ascii, ab, "^CAB 1200\r" },
        { "KAM ASCII speed", M::KAM, C::Ascii, ab, "^CX\rASC 1200\r" },
        { "MFJ ASCII speed in ASCII", M::MFJ1278, C::Ascii, ab, "^C\rMODE VA,1200\rK\r" },
        { "PK-232 shift in Baudot", M::PK232, C::Baudot, shiftW, "^CWI ON\r" },
        { "PK-232 shift in CW", M::PK232, C::Cw, shiftW, "^C" },
        { "KAM shift 850 in Baudot", M::KAM, C::Baudot, shiftW, "^CX\rSH 850\rRTTY\r" },
        { "KAM shift 425 in ASCII", M::KAM, C::Ascii, shiftC, "^CX\rSH 425\rASC 110\r" },
        { "MFJ shift sends nothing", M::MFJ1278, C::Baudot, shiftW, "" },
        { "PK-232 phase reverse", M::PK232, C::Baudot, phaseR, "^CRXR ON\rTXR ON\r" },
        { "KAM phase reverse in Baudot", M::KAM, C::Baudot, phaseR, "^CX\rINV ON\rFS ON\rRTTY\r" },
        { "MFJ phase reverse in ASCII", M::MFJ1278, C::Ascii, phaseR, "^C\rRXI ON\rTXI ON\rMODE VA\rK\r" },
        { "MFJ phase reverse in AMTOR", M::MFJ1278, C::AmtorStandby, phaseR, "^C\rRI ON\rTI ON\r" },
        { "MFJ phase normal in AMTOR also TI ON", M::MFJ1278, C::AmtorMonitor,
            [](TncCommandSet& s, const TncContext& c) { return s.phase(c, 'N'); }, "^C\rRI OFF\rTI ON\r" },
        { "PK-232 USOS off", M::PK232, C::Baudot, usosOff, "^CUSOS OFF\r" },
        { "KAM USOS off in Baudot", M::KAM, C::Baudot, usosOff, "^CX\rUSOS OFF\rRTTY\r" },
        { "MFJ USOS off in Baudot", M::MFJ1278, C::Baudot, usosOff, "^C\rUNSH OFF\rMODE HB\rK\r" },
        { "PK-232 letters", M::PK232, C::Baudot, lt, "^CL\r" },
        { "KAM figures", M::KAM, C::Baudot, fg, "^N" },
        { "MFJ letters", M::MFJ1278, C::Baudot, lt, "^L" },
        { "letters outside Baudot", M::PK232, C::Ascii, lt, "" },
        { "PK-232 CW speed keeps three digits", M::PK232, C::Cw, msp, "^CMSP 123\r" },
        { "KAM CW speed", M::KAM, C::Cw, msp, "^CX\rCW 123\r" },
        { "MFJ CW speed", M::MFJ1278, C::Cw, msp, "^C\rMODE CW,123\rK\r" },
        { "PK-232 lock", M::PK232, C::Cw, lock, "^CL\rOP\r" },
        { "KAM lock", M::KAM, C::Cw, lock, "^CL" },
        { "MFJ lock", M::MFJ1278, C::Cw, lock, "^U" },
        { "PK-900 unlock", M::PK900, C::Cw, unlock, "^CR\r" },
        { "KAM unlock", M::KAM, C::Cw, unlock, "^CU" },
        { "MFJ unlock", M::MFJ1278, C::Cw, unlock, "^C\rAUTOTRAck OFF\rK\r" },
        { "TNC2 has no HF parameters", M::TNC2, C::Baudot, rb, "" },
        { "KPC-3 has no HF parameters", M::KPC3, C::Cw, msp, "" },
    });
}

// The KAM settings end with a re-entry when called alone, but the mode entry is made of the same
// settings and must not repeat RTTY after each of them. This test covers both situations on one
// object, with another RTTY-type mode entered before.
TEST(TncCommandSets, KamReentersTheRttyModeInUseAfterEachChange)
{
    TncCommandSet set;
    set.setModel(TncModel::KAM, {});
    TncContext c;
    c.mode = CommMode::Ascii;
    c.asciiSpeed = 300;
    // The script is not needed, only the state this entry leaves behind. If ASCII were still taken
    // for the mode in use, the scripts below would contain an ASC line.
    set.modeEntry(c);
    c.mode = CommMode::Baudot;
    EXPECT_EQ(set.modeEntry(c).bytes(), tnc("^CX\rINV OFF\rFS OFF\r^CX\rSH 170\r^CX\rUSOS ON\rRTTY\r"))
        << "no re-entry while the entry itself runs";
    // Outside an entry the re-entry line is back, and it is RTTY, the mode entered last.
    EXPECT_EQ(set.phase(c, 'R').bytes(), tnc("^CX\rINV ON\rFS ON\rRTTY\r"));
}

// The MFJ mode lines carry an H or a V that is remembered between calls, so the order of the calls
// is what this test is about. A new command set starts with H for Baudot and V for ASCII; packet
// VHF and wide shift select V, narrow shift selects H.
TEST(TncCommandSets, MfjModeLinesFollowShiftAndPort)
{
    TncCommandSet set;
    set.setModel(TncModel::MFJ1278, {});
    EXPECT_EQ(set.mfjBaudotModeLine(), "MODE HB");
    EXPECT_EQ(set.mfjAsciiModeLine(), "MODE VA");
    TncContext c;
    c.mode = CommMode::PacketVhf;
    // Called for its side effect: entering packet VHF moves the Baudot line from "MODE HB" to
    // "MODE VB".
    set.modeEntry(c);
    EXPECT_EQ(set.mfjBaudotModeLine(), "MODE VB");
    c.mode = CommMode::Baudot;
    // On this model a shift change sends nothing, so there is no script to compare. Its effect is
    // the changed letter in the next mode line, for Baudot and ASCII alike.
    set.shift(c, 'N');
    EXPECT_EQ(set.mfjBaudotModeLine(), "MODE HB");
    EXPECT_EQ(set.mfjAsciiModeLine(), "MODE HA");
    set.shift(c, 'W');
    // The wide shift shows up in the speed command: VB instead of HB, followed by the speed. K is
    // added because the context is in Baudot.
    EXPECT_EQ(set.baudotSpeed(c, 50).bytes(), tnc("^C\rMODE VB,50\rK\r"));
}

// Separates the entries that switch the remembered letter to H from those that leave it alone. CW
// belongs to the second group although its entry also selects the HF radio port, so the letter
// cannot be derived from the port line.
TEST(TncCommandSets, MfjModeLinesTakeTheHfFormsOnlyInTheHfEntries)
{
    // A local type that hides the Row of the file inside this test. These cases need two entries
    // in sequence on one command set, which check() does not offer.
    struct Row {
        CommMode entered; // after Packet VHF
        // Both speed texts end without K, since none of the entered modes is Baudot or ASCII.
        const char* baudotSpeed;
        const char* asciiSpeed;
    };
    using C = CommMode;
    for (const Row& r : {
             Row { C::Signal, "^C\rMODE VB,45\r", "^C\rMODE VA,1200\r" },
             Row { C::Gtor, "^C\rMODE VB,45\r", "^C\rMODE VA,1200\r" },
             Row { C::Cw, "^C\rMODE VB,45\r", "^C\rMODE VA,1200\r" },
             Row { C::Usb, "^C\rMODE VB,45\r", "^C\rMODE VA,1200\r" },
             Row { C::AmtorMonitor, "^C\rMODE HB,45\r", "^C\rMODE HA,1200\r" },
             Row { C::AmtorStandby, "^C\rMODE HB,45\r", "^C\rMODE HA,1200\r" },
             Row { C::Pactor, "^C\rMODE HB,45\r", "^C\rMODE HA,1200\r" },
             Row { C::Navtex, "^C\rMODE HB,45\r", "^C\rMODE HA,1200\r" },
         }) {
        // The cast gives the trace a plain number to print, as this table has no name column.
        SCOPED_TRACE(static_cast<int>(r.entered));
        TncCommandSet set;
        set.setModel(TncModel::MFJ1278, {});
        TncContext c;
        c.mode = C::PacketVhf;
        // Brings both lines to V first. A new command set already starts with HB, so without this
        // step the Baudot column could not tell an entry that sets H from one that does nothing.
        set.modeEntry(c);
        c.mode = r.entered;
        set.modeEntry(c);
        EXPECT_EQ(set.baudotSpeed(c, 45).bytes(), tnc(r.baudotSpeed));
        EXPECT_EQ(set.asciiSpeedCommand(c, 1200).bytes(), tnc(r.asciiSpeed));
    }
}

// Commands that cover two ports repeat the value after a slash, and which ones do so depends on
// model and command. With three users the PK-900 and KAM send "3/3" but the KPC-3 sends "3",
// although the KPC-3 does repeat its beacon interval.
TEST(TncCommandSets, PacketSettings)
{
    // Besides the monitor level, a channel mode clears the call filter that readTheMail sets: "MBX
    // NO", "BUDCALLS NONE" or "LCALLS NONE", depending on the family. Without this, monitoring
    // would stay limited to the station whose mail was read before.
    const auto ch = [](ChannelMode m) {
        return [m](TncCommandSet& s, const TncContext& c) { return s.channelMode(c, m); };
    };
    const auto mail = [](TncCommandSet& s, const TncContext& c) { return s.readTheMail(c, "N0BBS"); };
    // The last row of the table runs this in Baudot on the KAM. The command is the same as in
    // packet, but "^CX\r" replaces the bare ^C because the HF mode has to be left before the
    // setting is accepted.
    const auto mbOn = [](TncCommandSet& s, const TncContext& c) { return s.mailbox(c, true); };
    const auto mbOff = [](TncCommandSet& s, const TncContext& c) { return s.mailbox(c, false); };
    const auto mcon = [](TncCommandSet& s, const TncContext& c) { return s.monitorWhileConnected(c, true); };
    const auto users = [](TncCommandSet& s, const TncContext& c) { return s.maxUsers(c, 3); };
    const auto beacon = [](TncCommandSet& s, const TncContext& c) { return s.beaconInterval(c, 300); };
    // The MFJ has no command for this and returns an empty script, although it does support
    // switching the mailbox on.
    const auto mymail = [](TncCommandSet& s, const TncContext& c) { return s.ownMailboxCall(c, "N0BBS"); };
    check({
        { "PK-232 all traffic", M::PK232, C::PacketVhf, ch(ChannelMode::AllTraffic), "^CMON 6\r^CMBX NO\r" },
        { "PK-232 CQ/beacons", M::PK232, C::PacketVhf, ch(ChannelMode::CqBeacons), "^CMON 1\r^CMBX NO\r" },
        { "PK-232 data", M::PK232, C::PacketVhf, ch(ChannelMode::Data), "^CMON 3\r^CMBX NO\r" },
        { "PK-900 standby", M::PK900, C::PacketVhf, ch(ChannelMode::Standby), "^CMON 0/0\r^CMBX NO\r" },
        { "KAM all traffic", M::KAM, C::PacketVhf, ch(ChannelMode::AllTraffic),
            "^CMONITOR ON/ON\rMCOM ON/ON\rMB ON/on\r^CBUDLIST OFF\rBUDCALLS NONE\r" },
        { "KPC-3 data", M::KPC3, C::PacketVhf, ch(ChannelMode::Data),
            "^CMONITOR ON/ON\rMCOM OFF\rMB ON/on\r^CBUDLIST OFF\rBUDCALLS NONE\r" },
        { "KAM standby", M::KAM, C::PacketVhf, ch(ChannelMode::Standby),
            "^CMONITOR OFF/OFF\r^CBUDLIST OFF\rBUDCALLS NONE\r" },
        { "MFJ all traffic", M::MFJ1278, C::PacketVhf, ch(ChannelMode::AllTraffic),
            "^C\rMONITOR ON\rMA ON\rMCOM ON\r^C\rBUDLIST OFF\rLCALLS NONE\r" },
        { "TNC2 CQ/beacons", M::TNC2, C::PacketVhf, ch(ChannelMode::CqBeacons),
            "^C\rMONITOR ON\rMA OFF\rMCOM OFF\r^C\rBUDLIST OFF\rLCALLS NONE\r" },
        { "MFJ standby", M::MFJ1278, C::PacketVhf, ch(ChannelMode::Standby),
            "^C\rMONITOR OFF\r^C\rBUDLIST OFF\rLCALLS NONE\r" },
        { "PK-232 read the mail", M::PK232, C::PacketVhf, mail, "^CMonitor 0\rMBX N0BBS\r" },
        { "PK-900 read the mail", M::PK900, C::PacketVhf, mail, "^CMonitor 0/0\rMBX N0BBS\r" },
        { "KAM read the mail", M::KAM, C::PacketVhf, mail,
            "^CBUDLIST ON\rBUDCALLS N0BBS\rMCOM OFF/OFF\rMA ON/ON\r" },
        { "MFJ read the mail", M::MFJ1278, C::PacketVhf, mail,
            "^C\rMONITOR ON\rMA OFF\rBUDLIST ON\rLCALLS N0BBS\r" },
        { "PK-232 mailbox on", M::PK232, C::PacketVhf, mbOn, "^CMAIL ON\r" },
        { "KAM mailbox off", M::KAM, C::PacketVhf, mbOff, "^CCMSG OFF/OFF\r" },
        { "KPC-3 mailbox on", M::KPC3, C::PacketVhf, mbOn, "^CCMSG PBBS/PBBS\r" },
        { "MFJ mailbox on", M::MFJ1278, C::PacketVhf, mbOn, "^C\rMAILBOX ON\r" },
        { "PK-232 MCON", M::PK232, C::PacketVhf, mcon, "^CMCON 6\r" },
        { "PK-900 MCON", M::PK900, C::PacketVhf, mcon, "^CMCON 6/6\r" },
        { "KAM MCON", M::KAM, C::PacketVhf, mcon, "^CMCON ON\r" },
        { "PK-232 users", M::PK232, C::PacketVhf, users, "^CUSERS 3\r" },
        { "PK-900 users", M::PK900, C::PacketVhf, users, "^CUSERS 3/3\r" },
        { "KAM users", M::KAM, C::PacketVhf, users, "^CUSERS 3/3\r" },
        { "KPC-3 users", M::KPC3, C::PacketVhf, users, "^CUSERS 3\r" },
        { "MFJ users", M::MFJ1278, C::PacketVhf, users, "^C\rUSERS 3\r" },
        { "PK-232 beacon", M::PK232, C::PacketVhf, beacon, "^CBEACON EVERY 300\r" },
        { "KPC-3 beacon", M::KPC3, C::PacketVhf, beacon, "^CBEACON EVERY 300/EVERY 300\r" },
        { "MFJ beacon", M::MFJ1278, C::PacketVhf, beacon, "^C\rBEACON EVERY 300\r" },
        { "PK-900 own mailbox", M::PK900, C::PacketVhf, mymail, "^CMYMail N0BBS\r" },
        { "KAM own mailbox", M::KAM, C::PacketVhf, mymail, "^CMYPBBS N0BBS\r" },
        { "MFJ own mailbox", M::MFJ1278, C::PacketVhf, mymail, "" },
        { "KAM in Baudot leaves the HF mode first", M::KAM, C::Baudot, mbOn, "^CX\rCMSG PBBS/PBBS\r" },
    });
}

// These values are fixed by the model and its options, and no mode is involved, so the test needs
// no context.
TEST(TncCommandSets, ConstantsPerModel)
{
    struct Row {
        TncModel model;
        const char* mark1;
        const char* mark2;
        const char* cfromNone;
        const char* cmsgOff;
        // The ports are numbered, not named after a band: port 1 is "|0" on the PK models, "~A" on
        // the KAM and KPC-3 and "Radio 2" on the MFJ.
        const char* ports; // P1, P2, P3 joined by spaces
    };
    for (const Row& r : { Row { M::PK232, "*>", ">", "CFROM NONE", "CMSG OFF", "|0 |A |B" },
             Row { M::PK900, "*>", ">", "CFROM NONE/NONE", "CMSG OFF/OFF", "|0 |A |B" },
             Row { M::KAM, ">", "*", "CFROM NONE/NONE", "CMSG OFF/OFF", "~A |A |B" },
             Row { M::KPC3, ">", "*", "CFROM NONE", "CMSG OFF", "~A |A |B" },
             Row { M::MFJ1278, ">", "*", "CFROM NONE", "CMSG OFF", "Radio 2 Radio 1 |B" } }) {
        SCOPED_TRACE(tncNameOf(r.model).constData());
        TncCommandSet set;
        set.setModel(r.model, {});
        EXPECT_EQ(set.headerMark1(), r.mark1);
        EXPECT_EQ(set.headerMark2(), r.mark2);
        EXPECT_EQ(set.connectsFromNoneLine(), r.cfromNone);
        EXPECT_EQ(set.connectMessageOffLine(), r.cmsgOff);
        // Joined in the order 1, 2, 3, so one comparison covers the three commands and also the
        // line end that closes each of them.
        const QByteArray ports
            = set.selectPort(1).bytes() + set.selectPort(2).bytes() + set.selectPort(3).bytes();
        // Replacing all spaces would break "Radio 2", which contains one itself, so only the space
        // after a complete port name becomes a line end. "Radio 2 Radio 1 |B" turns into "Radio
        // 2\rRadio 1\r|B\r", with the last line end added separately. A new port name in the table
        // needs a replacement here too.
        EXPECT_EQ(ports,
            QByteArray(r.ports)
                    .replace("|0 ", "|0\r")
                    .replace("|A ", "|A\r")
                    .replace("~A ", "~A\r")
                    .replace("Radio 2 ", "Radio 2\r")
                    .replace("Radio 1 ", "Radio 1\r")
                + "\r");
    }
    // Tested apart from the loop because its rows carry no options. With kamXl set, port 2 changes
    // from "|A" to "~A" and port 3 from "|B" to "~B".
    TncCommandSet xl;
    TncOptions o;
    o.kamXl = true;
    xl.setModel(M::KAM, o);
    EXPECT_EQ(xl.selectPort(2).bytes(), "~A\r");
    EXPECT_EQ(xl.selectPort(3).bytes(), "~B\r");
}

// The names must survive the way to a model and back unchanged. A model missing from one of the
// two directions would come back under a different name.
TEST(TncCommandSets, ModelNames)
{
    for (const char* n : { "PK88", "PK232", "PK900", "KAM", "MFJ1278", "TNC2", "KPC3", "Soundcard", "AGW" })
        EXPECT_EQ(tncNameOf(tncModelFromName(n)), n);
    // An unknown name gives a usable model and not an error, and so do a name of stars and an
    // empty one. A caller cannot tell from the result whether the name was really TNC2.
    EXPECT_EQ(tncModelFromName("XYZ"), TncModel::TNC2);
    EXPECT_EQ(tncModelFromName("****"), TncModel::TNC2);
    EXPECT_EQ(tncModelFromName(""), TncModel::TNC2);
}

TEST(TncCommandSets, InitialisationSkipsBlankAndCommentLines)
{
    // A fixed time in UTC keeps the expected text independent of the clock and time zone of the
    // machine. It is sent as year, month, day, hour and minute with two digits each: 2612150745.
    const QDateTime t(QDate(2026, 12, 15), QTime(7, 45), Qt::UTC);
    TncCommandSet set;
    set.setModel(TncModel::KAM, {});
    TncContext c;
    // The date goes out before the configured lines, which keep their order. The empty line and
    // the one starting with # are left out. The line of two spaces is not empty and is sent
    // unchanged, as "  \r".
    EXPECT_EQ(set.initialise(c, { "MYCALL Q8DEM", "", "# comment", "  ", "ECHO OFF" }, t).bytes(),
        tnc("^CX\r^CDAY 2612150745\rMYCALL Q8DEM\r  \rECHO OFF\r"));
    set.setModel(TncModel::MFJ1278, {});
    EXPECT_EQ(set.setDate(c, t).bytes(), tnc("^C\rDAY 2612150745\r"));
    // The soundcard takes no commands, so neither the date nor the given line produces a step.
    set.setModel(TncModel::Soundcard, {});
    EXPECT_TRUE(set.initialise(c, { "X" }, t).empty());
}
