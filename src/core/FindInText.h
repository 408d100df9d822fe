#pragma once
#include <QString>

// "Find" in the receive window and the text editor: downward search that
// continues after the previous hit; a new search text restarts from the
// beginning. Without "match case" upper and lower case are the same.
class FindInText {
public:
    // Position of the next hit in `text`, or -1 (and the search restarts).
    int findNext(const QString& text, const QString& needle, bool matchCase);
    void restart()
    {
        from_ = 0;
        last_.clear();
    }
    // After the hit at `position` was replaced by `length` characters, the
    // search goes on after the replacement.
    void continueAfter(int position, int length) { from_ = position + length; }
    // Whether `text` holds the needle at `position` (a hit still standing).
    static bool holdsAt(const QString& text, int position, const QString& needle, bool matchCase);
    // Replaces every hit from the top, going on after each replacement (so a
    // replacement that holds the needle is not replaced again); the count.
    static int replaceAll(QString& text, const QString& needle, const QString& replacement, bool matchCase);

    static QString notFoundMessage(const QString& needle)
    {
        return QLatin1Char('"') + needle + QStringLiteral("\" not found");
    }

private:
    int from_ = 0;
    QString last_;
    bool lastCase_ = false;
};
