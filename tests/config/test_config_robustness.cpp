// Bad input and bad moments: garbage files, huge lines, files and folders
// that cannot be used, and a writer killed in the middle of its saves.
#include "config/file/ConfigFile.h"
#include "platform/ini/IniFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The bytes an untouched file becomes when written back: LF line ends and a
// final line end.
QByteArray asWritten(const QByteArray& original)
{
    QByteArray out;
    for (QByteArray line : original.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        out += line + '\n';
    }
    if (original.endsWith('\n') || original.isEmpty())
        out.chop(1); // split gave an empty piece after the last line end
    return out;
}

bool runningAsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

TEST(ConfigRobustness, RandomBytesKeepDefaultsAndSurviveASave)
{
    QTemporaryDir dir;
    const QString path = defaultConfigurationPath(dir.path());
    for (quint32 seed : { 1u, 2u, 3u, 4u }) {
        QRandomGenerator rng(seed);
        QByteArray junk(64 * 1024, '\0');
        for (char& c : junk)
            c = static_cast<char>(rng.bounded(256));
        ASSERT_TRUE(writeFile(path, junk));

        Settings s;
        const ConfigResult r = readConfiguration(path, s);
        EXPECT_TRUE(r.ok) << seed;
        EXPECT_EQ(s.myCallsign, "Q8AAA") << seed;
        EXPECT_EQ(s.tncName, "****") << seed;

        // Nothing of the junk is lost by a save: our sections come after it.
        ASSERT_TRUE(writeConfiguration(path, s).ok);
        const QByteArray saved = readFile(path);
        EXPECT_TRUE(saved.startsWith(asWritten(junk))) << seed;
        Settings again;
        EXPECT_TRUE(readConfiguration(path, again).ok);
        EXPECT_EQ(again.myCallsign, "Q8AAA");
    }
}

TEST(ConfigRobustness, MegabyteLines)
{
    QTemporaryDir dir;
    const QString path = defaultConfigurationPath(dir.path());
    const QByteArray mega(1024 * 1024, 'M');
    const QByteArray content = "[My Station]\nMycallsign=" + mega + "\nCustom Macro text=" + mega
        + "\nSomebody else's key=" + mega + "\n" + mega + "\n";
    ASSERT_TRUE(writeFile(path, content));

    Settings s;
    ASSERT_TRUE(readConfiguration(path, s).ok);
    EXPECT_EQ(s.myCallsign, "MMMMMMMMMM");
    EXPECT_EQ(s.customMacroText.size(), mega.size());

    ASSERT_TRUE(writeConfiguration(path, s).ok);
    const QByteArray saved = readFile(path);
    EXPECT_TRUE(saved.contains("\nSomebody else's key=" + mega + "\n" + mega + "\n"));
    EXPECT_TRUE(saved.contains("\nMycallsign=MMMMMMMMMM\n"));
}

TEST(ConfigRobustness, FileThatCannotBeRead)
{
    QTemporaryDir dir;
    // A folder where the file should be.
    const QString path = defaultConfigurationPath(dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Halvix.ini"));
    Settings s;
    s.saveStatusOnQrt = false;
    s.myCallsign = "Q1ABC";
    ConfigResult r = readConfiguration(path, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Opening " + path);
    EXPECT_FALSE(r.detail.isEmpty());
    // Nothing changed, and in particular nothing asks for a save at exit
    // that would replace a file we could not read.
    EXPECT_EQ(s.myCallsign, "Q1ABC");
    EXPECT_FALSE(s.saveStatusOnQrt);
    r = writeConfiguration(path, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Opening " + path);
    EXPECT_TRUE(QFileInfo(path).isDir());

    // A file too big to be a configuration is neither read nor replaced.
    const QString big = dir.filePath("big.ini");
    ASSERT_TRUE(writeFile(big, QByteArray(IniFile::kMaxFileSize + 1, 'x')));
    EXPECT_FALSE(readConfiguration(big, s).ok);
    EXPECT_EQ(writeConfiguration(big, s).message, "Opening " + big);
    EXPECT_EQ(QFileInfo(big).size(), IniFile::kMaxFileSize + 1);

    if (runningAsRoot())
        return; // permissions do not stop root
    const QString locked = dir.filePath("locked.ini");
    ASSERT_TRUE(writeFile(locked, "[My Station]\nMycallsign=Q2XYZ\n"));
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
    r = readConfiguration(locked, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Opening " + locked);
    EXPECT_EQ(s.myCallsign, "Q1ABC");
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(ConfigRobustness, FolderThatCannotBeWritten)
{
    QTemporaryDir dir;
    Settings s;
    // A folder that does not exist.
    const QString missing = dir.filePath("no/such/folder/Halvix.ini");
    ConfigResult r = writeConfiguration(missing, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Writing to " + missing);
    EXPECT_FALSE(r.detail.isEmpty());

    // A folder path that runs through a plain file.
    const QString file = dir.filePath("plain");
    ASSERT_TRUE(writeFile(file, "x"));
    r = writeConfiguration(file + "/Halvix.ini", s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Writing to " + file + "/Halvix.ini");

    if (runningAsRoot())
        return; // permissions do not stop root
    const QString ro = dir.filePath("ro");
    ASSERT_TRUE(QDir(dir.path()).mkdir("ro"));
    const QString path = defaultConfigurationPath(ro);
    ASSERT_TRUE(writeFile(path, "[My Station]\nMycallsign=Q2XYZ\n"));
    ASSERT_TRUE(QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    s.myCallsign = "Q3NEW";
    r = writeConfiguration(path, s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "Writing to " + path);
    EXPECT_EQ(readFile(path), QByteArray("[My Station]\nMycallsign=Q2XYZ\n"));
    QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A child process saves in a loop, each save with a different callsign and a
// macro text whose length follows from it; it is killed at random moments.
// Whatever moment the kill hits, the file loads and holds one whole save.
TEST(ConfigRobustness, KilledWriterNeverLeavesABrokenFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = defaultConfigurationPath(dir.path());
    // Lines of our own the saves must keep.
    ASSERT_TRUE(writeFile(path, "; keep me\n[Mine]\nA=1\n"));
    auto macroLength = [](int n) { return static_cast<int>((static_cast<qint64>(n) * 7919) % 40000); };

    QRandomGenerator rng(20261215);
    int lastSeen = -1;
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Settings s;
            for (int n = round * 100000;; ++n) {
                s.myCallsign = "N" + QByteArray::number(n);
                s.customMacroText = QByteArray(macroLength(n), 'x');
                writeConfiguration(path, s);
            }
        }
        // Let it get going, then kill it somewhere in a save.
        ::usleep(2000 + rng.bounded(25000));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);

        Settings s;
        const ConfigResult r = readConfiguration(path, s);
        ASSERT_TRUE(r.ok) << "round " << round;
        IniFile ini;
        ASSERT_EQ(ini.load(path), IniFile::LoadStatus::Ok);
        EXPECT_EQ(ini.value("Mine", "A"), QByteArray("1")) << "round " << round;
        if (s.myCallsign == "Q8AAA") // killed before its first save finished
            continue;
        ASSERT_TRUE(s.myCallsign.startsWith('N')) << s.myCallsign.constData();
        bool ok = false;
        const int n = s.myCallsign.mid(1).toInt(&ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(s.customMacroText.size(), macroLength(n)) << "round " << round;
        EXPECT_TRUE(ini.contains("Serial devices", "COM8"))
            << "round " << round; // the last key: a whole file
        lastSeen = n;
    }
    EXPECT_GE(lastSeen, 0) << "no save ever completed";
}
