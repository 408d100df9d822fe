#pragma once
#include <QString>

// "Find" in the receive window: downward search that continues after the
// previous hit; a new search text restarts from the beginning.
class FindInText {
public:
    // Position of the next hit in `text`, or -1 (and the search restarts).
    int findNext(const QString& text, const QString& needle, bool matchCase);
    void restart()
    {
        from_ = 0;
        last_.clear();
    }

    static QString notFoundMessage(const QString& needle)
    {
        return QLatin1Char('"') + needle + QStringLiteral("\" not found");
    }

private:
    int from_ = 0;
    QString last_;
    bool lastCase_ = false;
};
