#pragma once
// What the PSK benches send and how they score it: random text of the words
// of a QSO, and the edit distance between what was sent and what came out.
#include <QByteArray>
#include <algorithm>
#include <random>
#include <vector>

template <size_t N> QByteArray randomText(std::mt19937& rng, int chars, const char* const (&words)[N])
{
    QByteArray t;
    while (t.size() < chars) {
        t += words[rng() % N];
        t += (rng() % 9 == 0) ? ". " : " ";
    }
    t.truncate(chars);
    return t;
}

inline int editDistance(const QByteArray& a, const QByteArray& b)
{
    std::vector<int> prev(size_t(b.size()) + 1), cur(size_t(b.size()) + 1);
    for (int j = 0; j <= b.size(); ++j)
        prev[size_t(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int sub = prev[size_t(j - 1)] + (a[i - 1] != b[j - 1]);
            cur[size_t(j)] = std::min({ sub, prev[size_t(j)] + 1, cur[size_t(j - 1)] + 1 });
        }
        std::swap(prev, cur);
    }
    return prev[size_t(b.size())];
}
