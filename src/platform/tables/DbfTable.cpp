#include "platform/tables/DbfTable.h"

#include "platform/StationDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace dbf {

namespace {

    // Byte far beyond any real table that serialises writers between processes
    // (an open-file-description lock, so closing another descriptor of the same
    // file in this process does not drop it).
    constexpr off_t kWriteLockByte = 0x7FFFFFF0;
    // Two GiB: load() refuses a larger file and appendRow() does not grow one past it.
    constexpr qint64 kMaxTableBytes = qint64(1) << 31;
    constexpr int kMemoBlockIII = 512;

    // Reads errno, so it must run straight after the failed call, before another call can change
    // it.
    QString sysError(const QString& what)
    {
        return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    }

    // pread may return less than asked, so the loop goes on until all bytes are in. Reaching the
    // end of the file first counts as failure. The offset is passed in, so the position of the
    // shared descriptor plays no part.
    bool preadAll(int fd, char* buf, qint64 size, qint64 offset)
    {
        while (size > 0) {
            const ssize_t n = ::pread(fd, buf, static_cast<size_t>(size), offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            buf += n;
            size -= n;
            offset += n;
        }
        return true;
    }

    // The same loop for writing. On false, part of the data may already be in the file.
    bool pwriteAll(int fd, const char* buf, qint64 size, qint64 offset)
    {
        while (size > 0) {
            const ssize_t n = ::pwrite(fd, buf, static_cast<size_t>(size), offset);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            buf += n;
            size -= n;
            offset += n;
        }
        return true;
    }

    // Padding on the right may be spaces or zero bytes. Leading spaces go only on request, and an
    // all-blank field gives an empty array.
    QByteArray trimmed(const char* p, int len, bool left)
    {
        int end = len;
        while (end > 0 && (p[end - 1] == ' ' || p[end - 1] == '\0'))
            --end;
        int begin = 0;
        if (left)
            while (begin < end && p[begin] == ' ')
                ++begin;
        return QByteArray(p + begin, end - begin);
    }

    // Names a file by device and inode, so that different paths to one file lead to the same
    // SharedTable.
    struct FileKey {
        dev_t dev;
        ino_t ino;
        bool operator<(const FileKey& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
    };

} // namespace

// What every handle on one file in this process shares: the descriptor and
// its locks, the rows and the tags.
// Unique over every table and every reload in the process, so a cache keyed
// on it can never mistake one table's rows for another's.
static quint64 nextTableVersion()
{
    static std::atomic<quint64> counter { 0 };
    return ++counter;
}

class SharedTable {
public:
    // One sort order over the rows. The key of a row sits at row * keyLen in `keys`, deleted rows
    // included, so the row number alone finds it. With a keyLen of 12, row 3 has its key in bytes
    // 36 to 47.
    struct Tag {
        TagDesc desc;
        std::vector<int> fieldIdx;
        int keyLen = 0;
        int firstLen = 0;
        std::vector<char> keys; // keyLen bytes per physical row
        std::vector<std::uint32_t> order; // live rows by (key, row)
    };

    ~SharedTable()
    {
        if (memoFd >= 0)
            ::close(memoFd);
        if (fd >= 0)
            ::close(fd); // drops the flock and the write lock
    }

    QString path;
    FileKey key {};
    int fd = -1;
    int memoFd = -1;
    bool writable = false;
    bool exclusive = false;
    Header header;
    QByteArray headBytes; // the header as on disk
    std::vector<char> rows;
    std::uint32_t count = 0;
    qint64 live = 0;
    std::vector<Tag> tags;
    quint64 generation = 1;
    quint64 version = nextTableVersion();
    qint64 knownSize = -1;
    timespec knownMtime {};
    QString error;

    const char* row(qint64 rec) const { return rows.data() + rec * header.recordLength; }
    // With a header of 129 bytes and records of 20, row 3 starts at 129 + 60 = 189.
    qint64 rowOffset(qint64 rec) const { return qint64(header.headerLength) + rec * header.recordLength; }

    bool load();
    bool changedOnDisk();
    bool syncFromDisk();
    void noteOwnWrite();
    bool addTag(const TagDesc& desc);
    void buildTag(Tag& t);
    void keyOf(const Tag& t, const char* row, char* out) const;
    std::vector<std::uint32_t>::iterator findInTag(Tag& t, const char* key, std::uint32_t rec);
    void tagInsert(Tag& t, std::uint32_t rec);
    void tagRemove(Tag& t, std::uint32_t rec);
    bool lockWrites(bool write);
    void unlockWrites();
    bool appendRow(const QByteArray& buf, bool sync, qint64* recOut);
    bool updateRow(qint64 rec, const QByteArray& buf, bool sync);
    bool deleteRow(qint64 rec, bool sync);
    bool clearProductionFlag();
    bool openMemo();
    std::optional<QByteArray> readMemo(qint64 block);
    QByteArray memoText(const char* row, int field);
    std::optional<qint64> writeMemo(const QByteArray& text, bool sync);
};

namespace {

    // Held through most of open(), so that two threads opening one file end up with one
    // SharedTable.
    std::mutex registryMutex;
    // Holds weak pointers: the registry can find a table but does not keep it open; the handles do
    // that.
    std::map<FileKey, std::weak_ptr<SharedTable>>& registry()
    {
        static std::map<FileKey, std::weak_ptr<SharedTable>> r;
        return r;
    }

    bool statKey(const QString& path, FileKey* key)
    {
        struct stat st { };
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return false;
        *key = { st.st_dev, st.st_ino };
        return true;
    }

} // namespace

// Reads the file into new state and takes it over only when all of it is
// sound: a failed reload leaves the rows the handles already see.
bool SharedTable::load()
{
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        error = sysError(QStringLiteral("stat"));
        return false;
    }
    if (st.st_size > kMaxTableBytes) {
        error = QStringLiteral("table file too large");
        return false;
    }
    const qint64 size = st.st_size;
    QByteArray head(int(std::min<qint64>(size, kMaxHeaderBytes)), '\0');
    if (!preadAll(fd, head.data(), head.size(), 0)) {
        error = sysError(QStringLiteral("read"));
        return false;
    }
    auto parsed = parseHeader(head, size, &error);
    if (!parsed)
        return false;
    if (generation > 1) {
        // Another program may not change the structure under open handles.
        bool same
            = parsed->fields.size() == header.fields.size() && parsed->headerLength == header.headerLength;
        for (int i = 0; same && i < parsed->fields.size(); ++i)
            same = parsed->fields[i].name == header.fields[i].name
                && parsed->fields[i].type == header.fields[i].type
                && parsed->fields[i].length == header.fields[i].length;
        if (!same) {
            error = QStringLiteral("table structure changed");
            return false;
        }
    }
    const std::uint32_t newCount = parsed->recordCount;
    const qint64 bytes = qint64(newCount) * parsed->recordLength;
    std::vector<char> newRows;
    try {
        newRows.assign(static_cast<size_t>(bytes), ' ');
    } catch (const std::bad_alloc&) {
        error = QStringLiteral("out of memory");
        return false;
    }
    if (bytes > 0 && !preadAll(fd, newRows.data(), bytes, parsed->headerLength)) {
        error = QStringLiteral("rows cut short");
        return false;
    }
    qint64 newLive = 0;
    for (std::uint32_t r = 0; r < newCount; ++r) {
        const char flag = newRows[size_t(r) * parsed->recordLength];
        if (flag != ' ' && flag != '*') {
            error = QStringLiteral("bad deletion flag in row %1").arg(r + 1);
            return false;
        }
        if (flag != '*')
            ++newLive;
    }
    if (parsed->hasMemo() && memoFd < 0 && !openMemo())
        return false;
    header = *parsed;
    headBytes = head.left(header.headerLength);
    rows = std::move(newRows);
    count = newCount;
    live = newLive;
    for (auto& t : tags)
        buildTag(t);
    knownSize = st.st_size;
    knownMtime = st.st_mtim;
    ++generation;
    version = nextTableVersion();
    return true;
}

// An exclusive holder skips the test, since its flock keeps out other programs that use the same
// lock. A failed fstat counts as unchanged, so the rows in memory stay in use.
bool SharedTable::changedOnDisk()
{
    if (exclusive)
        return false;
    struct stat st { };
    if (::fstat(fd, &st) != 0)
        return false;
    return st.st_size != knownSize || st.st_mtim.tv_sec != knownMtime.tv_sec
        || st.st_mtim.tv_nsec != knownMtime.tv_nsec;
}

// Must not be called while the write lock is held. A second lock on the same descriptor replaces
// the first, so this would turn the write lock into a read lock and then drop it. That is why
// appendRow() and updateRow() call changedOnDisk() and load() themselves.
bool SharedTable::syncFromDisk()
{
    if (!changedOnDisk())
        return true;
    if (!lockWrites(false))
        return false;
    const bool ok = load();
    unlockWrites();
    return ok;
}

void SharedTable::noteOwnWrite()
{
    struct stat st { };
    if (::fstat(fd, &st) == 0) {
        knownSize = st.st_size;
        knownMtime = st.st_mtim;
    }
    ++generation;
    version = nextTableVersion();
}

// Waits until the lock is free; a writer needs it alone, while readers share it. The struct is
// zeroed because this kind of lock requires l_pid to be 0. A signal during the wait only starts it
// again.
bool SharedTable::lockWrites(bool write)
{
    struct flock fl { };
    fl.l_type = write ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWriteLockByte;
    fl.l_len = 1;
    while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0) {
        if (errno != EINTR) {
            error = sysError(QStringLiteral("lock"));
            return false;
        }
    }
    return true;
}

void SharedTable::unlockWrites()
{
    struct flock fl { };
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = kWriteLockByte;
    fl.l_len = 1;
    ::fcntl(fd, F_OFD_SETLK, &fl);
}

// Joins the raw bytes of the tag's fields. Widths are fixed and padding is included, so two keys
// can be compared with memcmp. `out` must have room for keyLen bytes.
void SharedTable::keyOf(const Tag& t, const char* r, char* out) const
{
    for (int idx : t.fieldIdx) {
        const auto& f = header.fields[idx];
        std::memcpy(out, r + f.offset, static_cast<size_t>(f.length));
        out += f.length;
    }
}

// A tag whose name is already there counts as added and keeps its old fields, since the handles on
// a file share it. Memo fields are refused because the row holds just a block number for them. The
// tag joins the list once it is complete, so a failure leaves the list as it was. Tags are not
// taken out again, so the index a cursor holds stays valid.
bool SharedTable::addTag(const TagDesc& desc)
{
    for (const auto& t : tags)
        if (t.desc.name.compare(desc.name, Qt::CaseInsensitive) == 0)
            return true;
    Tag t;
    t.desc = desc;
    if (desc.fields.isEmpty()) {
        error = QStringLiteral("tag ") + QString::fromLatin1(desc.name) + QStringLiteral(" has no fields");
        return false;
    }
    for (const auto& name : desc.fields) {
        const int idx = header.fieldIndex(name);
        if (idx < 0 || header.fields[idx].type == FieldType::Memo) {
            error = QStringLiteral("tag ") + QString::fromLatin1(desc.name) + QStringLiteral(": no field ")
                + QString::fromLatin1(name);
            return false;
        }
        t.fieldIdx.push_back(idx);
        t.keyLen += header.fields[idx].length;
    }
    t.firstLen = header.fields[t.fieldIdx.front()].length;
    buildTag(t);
    tags.push_back(std::move(t));
    return true;
}

// Rows go in by ascending number and are sorted stably, so equal keys stay in row order, which
// findInTag() relies on. Rows 0, 1 and 2 with the keys B, A and B give the order 1, 0, 2.
void SharedTable::buildTag(Tag& t)
{
    t.keys.assign(static_cast<size_t>(count) * t.keyLen, ' ');
    t.order.clear();
    t.order.reserve(static_cast<size_t>(live));
    for (std::uint32_t r = 0; r < count; ++r) {
        const char* rp = row(r);
        // Deleted rows get a key too, so that resolve() can tell where a cursor on such a row
        // belongs.
        keyOf(t, rp, t.keys.data() + size_t(r) * t.keyLen);
        if (rp[0] != '*')
            t.order.push_back(r);
    }
    const char* k = t.keys.data();
    const size_t len = static_cast<size_t>(t.keyLen);
    std::stable_sort(t.order.begin(), t.order.end(), [k, len](std::uint32_t a, std::uint32_t b) {
        return std::memcmp(k + a * len, k + b * len, len) < 0;
    });
}

// Binary search by key, then by row number. It gives the place of `rec`, or the place where it
// would go, so a caller must compare *it with `rec` before taking it for a hit.
std::vector<std::uint32_t>::iterator SharedTable::findInTag(Tag& t, const char* key, std::uint32_t rec)
{
    const char* k = t.keys.data();
    const size_t len = static_cast<size_t>(t.keyLen);
    return std::lower_bound(
        t.order.begin(), t.order.end(), rec, [k, len, key](std::uint32_t a, std::uint32_t r) {
            const int c = std::memcmp(k + a * len, key, len);
            return c < 0 || (c == 0 && a < r);
        });
}

// Reads the key from t.keys, so the caller stores the key of `rec` there first.
void SharedTable::tagInsert(Tag& t, std::uint32_t rec)
{
    const char* key = t.keys.data() + size_t(rec) * t.keyLen;
    t.order.insert(findInTag(t, key, rec), rec);
}

// Searches by the stored key, so it must run before that key is overwritten. A row that is not in
// the order is left alone.
void SharedTable::tagRemove(Tag& t, std::uint32_t rec)
{
    const char* key = t.keys.data() + size_t(rec) * t.keyLen;
    auto it = findInTag(t, key, rec);
    if (it != t.order.end() && *it == rec)
        t.order.erase(it);
}

bool SharedTable::clearProductionFlag()
{
    // Another program's .mdx goes stale with our first write; clearing the flag
    // stops dBase tools from trusting it.
    if (header.productionIndex == 0)
        return true;
    const char zero = 0;
    if (!pwriteAll(fd, &zero, 1, 28))
        return false;
    // Memory follows only after the write worked, so a failed attempt is made again with the next
    // change.
    header.productionIndex = 0;
    headBytes[28] = 0;
    return true;
}

// `buf` is one whole record with its flag byte. Takes the write lock, catches up with other
// programs, writes, and then extends rows and tags in memory. If a write fails, the row is not
// added in memory and *recOut is not set.
bool SharedTable::appendRow(const QByteArray& buf, bool sync, qint64* recOut)
{
    if (!lockWrites(true))
        return false;
    // Releases the lock on each way out of the function.
    struct Unlock {
        SharedTable* s;
        ~Unlock() { s->unlockWrites(); }
    } unlock { this };
    // Another program may have appended since the last look; without the reload this row would
    // land on top of that one.
    if (changedOnDisk() && !load())
        return false;
    // The extra byte is for the end-of-file mark. The test on the count keeps the 32-bit number
    // from wrapping to 0.
    if (count == 0xFFFFFFFFu || rowOffset(count) + header.recordLength + 1 > kMaxTableBytes) {
        error = QStringLiteral("table full");
        return false;
    }
    if (!clearProductionFlag()) {
        error = sysError(QStringLiteral("write"));
        return false;
    }
    // The row (and the end-of-file mark) first, then the count that shows it.
    QByteArray out = buf;
    out.append(kEndOfFile);
    // If the program stops after this write, the file still has the old count, so the row stays
    // unseen and the next append goes over it. With `sync` the row is on disk before the count is
    // written.
    if (!pwriteAll(fd, out.constData(), out.size(), rowOffset(count)) || (sync && ::fdatasync(fd) != 0)) {
        error = sysError(QStringLiteral("write"));
        return false;
    }
    // Of these eight bytes the last seven, date and count, are written back; the version in byte 0
    // is not touched in the file.
    char prefix[8];
    std::memcpy(prefix, headBytes.constData(), 8);
    stampPrefix(prefix, count + 1);
    if (!pwriteAll(fd, prefix + 1, 7, 1) || (sync && ::fdatasync(fd) != 0)) {
        error = sysError(QStringLiteral("write"));
        return false;
    }
    std::memcpy(headBytes.data(), prefix, 8);
    header.recordCount = count + 1;
    const std::uint32_t rec = count;
    // May move the whole buffer, so pointers taken from row() before this are no longer valid.
    rows.insert(rows.end(), buf.constData(), buf.constData() + buf.size());
    ++count;
    ++live;
    for (auto& t : tags) {
        t.keys.resize(size_t(count) * t.keyLen);
        // The key must be in place before the comparison below and before tagInsert(), which both
        // read it from here. Among equal keys the new row, having the highest number, goes last,
        // so <= is enough for the shortcut.
        keyOf(t, row(rec), t.keys.data() + size_t(rec) * t.keyLen);
        // Logs grow in date order: most new keys belong at the end.
        if (t.order.empty()
            || std::memcmp(t.keys.data() + size_t(t.order.back()) * t.keyLen,
                   t.keys.data() + size_t(rec) * t.keyLen, size_t(t.keyLen))
                <= 0)
            t.order.push_back(rec);
        else
            tagInsert(t, rec);
    }
    noteOwnWrite();
    *recOut = rec;
    return true;
}

// Replaces one whole record in place. deleteRow() uses it too, with just the flag byte changed.
bool SharedTable::updateRow(qint64 rec, const QByteArray& buf, bool sync)
{
    if (!lockWrites(true))
        return false;
    struct Unlock {
        SharedTable* s;
        ~Unlock() { s->unlockWrites(); }
    } unlock { this };
    if (changedOnDisk() && !load())
        return false;
    // Tested after the reload, which may have brought fewer rows.
    if (rec < 0 || rec >= count) {
        error = QStringLiteral("row no longer exists");
        return false;
    }
    if (!clearProductionFlag() || !pwriteAll(fd, buf.constData(), buf.size(), rowOffset(rec))
        || (sync && ::fdatasync(fd) != 0)) {
        error = sysError(QStringLiteral("write"));
        return false;
    }
    // Both flags are read before the row in memory is replaced. In each tag, a live row with the
    // same key stays put and one with a new key is removed and inserted again. A row being deleted
    // is only removed, and one coming back to life only inserted.
    const bool wasLive = row(rec)[0] != '*';
    const bool isLive = buf[0] != '*';
    std::vector<char> newKey;
    for (auto& t : tags) {
        newKey.resize(size_t(t.keyLen));
        keyOf(t, buf.constData(), newKey.data());
        char* stored = t.keys.data() + size_t(rec) * t.keyLen;
        const bool keyChanged = std::memcmp(stored, newKey.data(), newKey.size()) != 0;
        if (wasLive && (keyChanged || !isLive))
            tagRemove(t, std::uint32_t(rec));
        // Stands between the two steps because removal searches by the old key and insertion by
        // the new one.
        std::memcpy(stored, newKey.data(), newKey.size());
        if (isLive && (keyChanged || !wasLive))
            tagInsert(t, std::uint32_t(rec));
    }
    // A delete gives 0 - 1 = -1, an edit of a live row 1 - 1 = 0.
    live += int(isLive) - int(wasLive);
    std::memcpy(rows.data() + rec * header.recordLength, buf.constData(), size_t(buf.size()));
    noteOwnWrite();
    return true;
}

// Only marks the row: its bytes stay in the file and keep their number until pack() or empty().
// `rec` must be in range, as row() does not check it.
bool SharedTable::deleteRow(qint64 rec, bool sync)
{
    QByteArray buf(row(rec), header.recordLength);
    buf[0] = '*';
    return updateRow(rec, buf, sync);
}

// On failure memoFd stays negative, so the next load() tries again.
bool SharedTable::openMemo()
{
    const QString memoPath = DbfTable::companionPath(path, ".dbt");
    memoFd = ::open(QFile::encodeName(memoPath).constData(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (memoFd < 0) {
        error = QStringLiteral("memo file ") + memoPath + QStringLiteral(" missing");
        return false;
    }
    return true;
}

// dBase III memos run to a 0x1A; dBase IV memos carry their length in an
// eight-byte block header. Both are bounded by the memo file's size.
std::optional<QByteArray> SharedTable::readMemo(qint64 block)
{
    // No block number means an empty memo, which is not an error. nullopt is kept for a memo that
    // should be there but cannot be read; verifyFile() relies on the difference.
    if (memoFd < 0 || block <= 0)
        return QByteArray();
    struct stat st { };
    if (::fstat(memoFd, &st) != 0)
        return std::nullopt;
    char head[24] = {};
    if (!preadAll(memoFd, head, std::min<qint64>(24, st.st_size), 0))
        return std::nullopt;
    const bool dbase4 = (header.version & 0x07) == 4 || header.version == 0x8B;
    int blockSize = kMemoBlockIII;
    // The memo file states its block size in bytes 20 and 21; a value outside 64 to 32768 is
    // ignored in favour of 512.
    if (dbase4) {
        const int bs = static_cast<unsigned char>(head[20]) | (static_cast<unsigned char>(head[21]) << 8);
        if (bs >= 64 && bs <= 32768)
            blockSize = bs;
    }
    // Blocks count from the start of the file, header included: block 3 of 512 bytes starts at
    // 1536.
    const qint64 offset = block * blockSize;
    if (offset >= st.st_size)
        return std::nullopt;
    const qint64 room = st.st_size - offset;
    if (dbase4) {
        char bh[8];
        // A block without the FF FF mark falls through to the search for 0x1A below.
        if (room >= 8 && preadAll(memoFd, bh, 8, offset) && static_cast<unsigned char>(bh[0]) == 0xFF
            && static_cast<unsigned char>(bh[1]) == 0xFF) {
            const std::uint32_t len = static_cast<unsigned char>(bh[4])
                | (static_cast<unsigned char>(bh[5]) << 8) | (static_cast<unsigned char>(bh[6]) << 16)
                | (std::uint32_t(static_cast<unsigned char>(bh[7])) << 24);
            // The length includes these eight bytes, so 108 means 100 bytes of text. Less than 8
            // would make the subtraction below wrap around.
            if (len < 8 || qint64(len) > room)
                return std::nullopt;
            QByteArray text(int(len - 8), '\0');
            if (!preadAll(memoFd, text.data(), text.size(), offset + 8))
                return std::nullopt;
            return text;
        }
    }
    QByteArray text;
    qint64 at = offset;
    // Goes block by block up to the first 0x1A; a memo without one ends with the file.
    while (at < st.st_size) {
        const qint64 chunk = std::min<qint64>(blockSize, st.st_size - at);
        QByteArray part(int(chunk), '\0');
        if (!preadAll(memoFd, part.data(), chunk, at))
            return std::nullopt;
        const int end = part.indexOf(kEndOfFile);
        if (end >= 0) {
            text.append(part.constData(), end);
            return text;
        }
        text.append(part);
        at += chunk;
    }
    return text;
}

// The text a row's memo field points to; empty when the pointer or the memo is bad.
QByteArray SharedTable::memoText(const char* r, int field)
{
    bool ok = false;
    const qint64 block = RecordView(header, r).value(field).toLongLong(&ok);
    // A blank field is not a number, so a row without a memo ends here with an empty text.
    if (!ok)
        return {};
    return readMemo(block).value_or(QByteArray());
}

// Adds `text` as new blocks and returns the number of the first, which post() puts into the row.
// Blocks of an older text are not reclaimed.
std::optional<qint64> SharedTable::writeMemo(const QByteArray& text, bool sync)
{
    if (memoFd < 0)
        return std::nullopt;
    struct stat st { };
    if (::fstat(memoFd, &st) != 0)
        return std::nullopt;
    char head[24] = {};
    if (st.st_size >= 24 && !preadAll(memoFd, head, 24, 0))
        return std::nullopt;
    const bool dbase4 = header.version == 0x8B;
    int blockSize = kMemoBlockIII;
    if (dbase4) {
        const int bs = static_cast<unsigned char>(head[20]) | (static_cast<unsigned char>(head[21]) << 8);
        if (bs >= 64 && bs <= 32768)
            blockSize = bs;
    }
    qint64 next = static_cast<unsigned char>(head[0]) | (static_cast<unsigned char>(head[1]) << 8)
        | (static_cast<unsigned char>(head[2]) << 16) | (qint64(static_cast<unsigned char>(head[3])) << 24);
    // The stored number is checked against the file size: 1300 bytes in blocks of 512 take (1300 +
    // 511) / 512 = 3 blocks, so a number below 3 becomes 3. Block 0 is the header, hence at least
    // 1.
    const qint64 endBlock = (st.st_size + blockSize - 1) / blockSize;
    if (next < 1 || next < endBlock)
        next = std::max<qint64>(1, endBlock); // never overwrite blocks in use
    QByteArray data;
    if (dbase4) {
        data.append("\xFF\xFF\x08\x00", 4);
        const std::uint32_t len = std::uint32_t(text.size() + 8);
        for (int i = 0; i < 4; ++i)
            data.append(static_cast<char>((len >> (8 * i)) & 0xFF));
        data.append(text);
    } else {
        data = text;
        data.append(kEndOfFile);
        data.append(kEndOfFile);
    }
    // Filled up with zeros so that the next memo starts on a block boundary: 602 bytes take 2
    // blocks of 512 and get 422 zeros.
    const qint64 blocks = (data.size() + blockSize - 1) / blockSize;
    data.append(QByteArray(int(blocks * blockSize - data.size()), '\0'));
    if (!pwriteAll(memoFd, data.constData(), data.size(), next * blockSize))
        return std::nullopt;
    const qint64 after = next + blocks;
    char nf[4];
    for (int i = 0; i < 4; ++i)
        nf[i] = static_cast<char>((after >> (8 * i)) & 0xFF);
    // Written after the text. If the program stops in between, the size check above still keeps
    // the next memo off these blocks.
    if (!pwriteAll(memoFd, nf, 4, 0) || (sync && ::fdatasync(memoFd) != 0))
        return std::nullopt;
    return next;
}

// ---------------------------------------------------------------- RecordView

QByteArray RecordView::raw(int field) const
{
    if (field < 0 || field >= header_.fields.size())
        return {};
    const auto& f = header_.fields[field];
    return QByteArray(row_ + f.offset, f.length);
}

// Character fields keep their leading spaces, which may be data; the other types are trimmed at
// both ends. A field number out of range, such as the -1 of a failed lookup, gives an empty value.
QByteArray RecordView::value(int field) const
{
    if (field < 0 || field >= header_.fields.size())
        return {};
    const auto& f = header_.fields[field];
    return trimmed(row_ + f.offset, f.length, f.type != FieldType::Character);
}

// ---------------------------------------------------------------- Record

Record::Record(Header header, QByteArray row, QHash<int, QByteArray> memos)
    : header_(std::move(header))
    , row_(std::move(row))
    , memos_(std::move(memos))
{
}

// Memo texts were read when the Record was made; the row bytes hold just their block numbers.
QByteArray Record::value(int field) const
{
    if (auto it = memos_.constFind(field); it != memos_.constEnd())
        return it.value();
    return view().value(field);
}

// ---------------------------------------------------------------- DbfTable

DbfTable::DbfTable() = default;
DbfTable::~DbfTable()
{
    close();
}

bool DbfTable::fail(const QString& text)
{
    error_ = text;
    return false;
}

// Only the last extension is replaced: "log.2.dbf" gives "log.2" plus the new one.
QString DbfTable::companionPath(const QString& dbfPath, const char* lowerExtension)
{
    const QFileInfo info(dbfPath);
    const QString name = info.completeBaseName() + QString::fromLatin1(lowerExtension);
    return resolveStationFile(info.absolutePath(), name);
}

// Tags are only checked here and not stored in the file; open() builds them in memory when it is
// given them. The memo file is written before the table, so that a new table does not appear
// without it.
bool DbfTable::create(
    const QString& pathIn, QList<FieldDesc> fields, const QList<TagDesc>& tags, QString* error)
{
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QString path = pathIn;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".dbf");
    const QFileInfo info(path);
    if (QFileInfo::exists(resolveStationFile(info.absolutePath(), info.fileName())))
        return failWith(path + QStringLiteral(" exists"));
    QString why;
    // Also upper-cases the names and fills in the offsets, so the list is copied into the header
    // after this.
    if (!checkFields(fields, &why))
        return failWith(why);
    Header h;
    h.fields = fields;
    for (const auto& tag : tags) {
        if (tag.name.isEmpty() || tag.fields.isEmpty())
            return failWith(QStringLiteral("tag without a name or fields"));
        for (const auto& f : tag.fields)
            if (h.fieldIndex(f) < 0 || h.fields[h.fieldIndex(f)].type == FieldType::Memo)
                return failWith(QStringLiteral("tag ") + QString::fromLatin1(tag.name)
                    + QStringLiteral(": no field ") + QString::fromLatin1(f));
    }
    h.version = h.hasMemo() ? 0x83 : 0x03;
    // The end of the last field is the record length: offset 11 and width 5 give 16.
    h.recordLength = static_cast<std::uint16_t>(fields.back().offset + fields.back().length);
    QByteArray bytes = buildHeader(h);
    bytes.append(kEndOfFile);

    if (h.hasMemo()) {
        QByteArray memo(kMemoBlockIII, '\0');
        memo[0] = 1; // next free block
        memo[16] = 0x03;
        QFile m(companionPath(path, ".dbt"));
        if (!m.open(QIODevice::WriteOnly | QIODevice::Truncate) || m.write(memo) != memo.size())
            return failWith(QStringLiteral("Writing to ") + m.fileName());
    }
    // O_EXCL makes the system refuse an existing file, even one that appeared after the check
    // above.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return failWith(sysError(path));
    const bool ok = pwriteAll(fd, bytes.constData(), bytes.size(), 0) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        // A half-written table would make the next attempt fail with "exists".
        QFile::remove(path);
        return failWith(QStringLiteral("Writing to ") + path);
    }
    return true;
}

bool DbfTable::rename(const QString& from, const QString& to, QString* error)
{
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    FileKey key {};
    if (!statKey(from, &key))
        return failWith(from + QStringLiteral(" does not exist"));
    {
        // A table open in this process is refused, since its SharedTable goes on using the old
        // path. An expired entry belongs to a table that is already closed.
        std::lock_guard<std::mutex> g(registryMutex);
        auto it = registry().find(key);
        if (it != registry().end() && !it->second.expired())
            return failWith(from + QStringLiteral(" is in use"));
    }
    if (QFileInfo::exists(to))
        return failWith(to + QStringLiteral(" exists"));
    const QString dbt = companionPath(from, ".dbt");
    const QString mdx = companionPath(from, ".mdx");
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return failWith(sysError(from));
    const QFileInfo target(to);
    const QString base = target.absolutePath() + QLatin1Char('/') + target.completeBaseName();
    if (QFileInfo::exists(dbt))
        ::rename(
            QFile::encodeName(dbt).constData(), QFile::encodeName(base + QStringLiteral(".dbt")).constData());
    if (QFileInfo::exists(mdx))
        ::rename(
            QFile::encodeName(mdx).constData(), QFile::encodeName(base + QStringLiteral(".mdx")).constData());
    return true;
}

// Ends earlier use of this handle first, so a failed open leaves it closed. close() takes the
// registry mutex too, so it has to run before the guard below.
bool DbfTable::open(const QString& pathIn, Mode mode, const QList<TagDesc>& tags)
{
    close();
    error_.clear();
    const QFileInfo info(pathIn);
    const QString path = resolveStationFile(info.absolutePath(), info.fileName());
    FileKey key {};
    if (!statKey(path, &key))
        return fail(path + QStringLiteral(" does not exist"));

    std::lock_guard<std::mutex> guard(registryMutex);
    std::shared_ptr<SharedTable> s;
    auto it = registry().find(key);
    if (it != registry().end())
        s = it->second.lock();
    if (s) {
        // Handles in one process share a single flock, so the system would not report this
        // conflict.
        if (mode == Mode::Exclusive || s->exclusive)
            return fail(path + QStringLiteral(" is in use"));
        if (mode != Mode::ReadOnly && !s->writable) {
            // Upgrade the shared descriptor so this handle may write.
            const int fd = ::open(QFile::encodeName(s->path).constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0)
                return fail(sysError(path));
            // The new descriptor is locked before the old one is closed, so the file is not
            // without our lock in between. The other handles read and write through s->fd and so
            // move to the new one as well.
            if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
                ::close(fd);
                return fail(path + QStringLiteral(" is in use"));
            }
            ::close(s->fd);
            s->fd = fd;
            s->writable = true;
        }
        if (!s->syncFromDisk())
            return fail(s->error);
    } else {
        s = std::make_shared<SharedTable>();
        s->path = path;
        s->key = key;
        s->writable = mode != Mode::ReadOnly;
        s->exclusive = mode == Mode::Exclusive;
        s->fd = ::open(QFile::encodeName(path).constData(), (s->writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (s->fd < 0)
            return fail(sysError(path));
        // Fails at once instead of waiting for the other program. If a return below gives up
        // before the table is registered, the destructor of `s` closes the descriptor and with it
        // both locks.
        if (::flock(s->fd, (s->exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0)
            return fail(path + QStringLiteral(" is in use"));
        if (!s->lockWrites(false) || !s->load()) {
            const QString why = s->error;
            return fail(path + QStringLiteral(": ") + why);
        }
        s->unlockWrites();
        // Registered only after a complete load, so that another handle does not find a
        // half-loaded table.
        registry()[key] = s;
    }
    for (const auto& t : tags)
        if (!s->addTag(t))
            return fail(s->error);
    // The handle takes the table over only after the checks have passed. first() runs with the
    // mutex held and so must not take it; its result is ignored, since a table without rows is
    // open all the same.
    shared_ = s;
    path_ = path;
    mode_ = mode;
    tag_ = -1;
    filter_ = {};
    state_ = State::Browse;
    seenGeneration_ = 0;
    first();
    return true;
}

void DbfTable::close()
{
    if (!shared_)
        return;
    cancel();
    std::lock_guard<std::mutex> guard(registryMutex);
    const FileKey key = shared_->key;
    // Dropping the last reference closes the file, under the mutex so that open() does not find
    // the table halfway. The key was copied out first because the table may be gone now. The entry
    // stays while another handle uses it.
    shared_.reset();
    auto it = registry().find(key);
    if (it != registry().end() && it->second.expired())
        registry().erase(it);
    rec_ = pos_ = -1;
    eof_ = bof_ = true;
    tag_ = -1;
}

bool DbfTable::addTag(const TagDesc& tag)
{
    if (!needOpen())
        return false;
    if (!shared_->addTag(tag))
        return fail(shared_->error);
    return true;
}

// Loads the file into a table of its own, outside the registry and without the flock, so it can
// run beside open handles and leaves them alone. The read lock waits for a write in progress to
// end.
bool DbfTable::verifyFile(const QString& pathIn, QString* error)
{
    const QFileInfo info(pathIn);
    SharedTable s;
    s.path = resolveStationFile(info.absolutePath(), info.fileName());
    s.fd = ::open(QFile::encodeName(s.path).constData(), O_RDONLY | O_CLOEXEC);
    bool ok = s.fd >= 0;
    if (!ok)
        s.error = sysError(s.path);
    ok = ok && s.lockWrites(false) && s.load();
    if (ok) {
        // Memo pointers must lead into the memo file.
        for (int i = 0; ok && i < s.header.fields.size(); ++i) {
            if (s.header.fields[i].type != FieldType::Memo)
                continue;
            for (std::uint32_t r = 0; ok && r < s.count; ++r) {
                const QByteArray v = RecordView(s.header, s.row(r)).value(i);
                bool numeric = false;
                const qint64 block = v.toLongLong(&numeric);
                // A blank field is a row without a memo. Other text must be a number, and
                // readMemo() must not give nullopt for it.
                if (!v.isEmpty() && (!numeric || !s.readMemo(block))) {
                    s.error = QStringLiteral("bad memo in row %1").arg(r + 1);
                    ok = false;
                }
            }
        }
    }
    if (!ok && error)
        *error = s.error;
    return ok;
}

// A closed table gives a header without fields, so callers can loop over them without a check.
const Header& DbfTable::header() const
{
    static const Header none;
    return shared_ ? shared_->header : none;
}

QList<TagDesc> DbfTable::tags() const
{
    QList<TagDesc> out;
    if (shared_)
        for (const auto& t : shared_->tags)
            out << t.desc;
    return out;
}

bool DbfTable::needOpen()
{
    if (!shared_)
        return fail(QStringLiteral("table not open"));
    return true;
}

bool DbfTable::needWritable()
{
    if (!needOpen())
        return false;
    if (mode_ == Mode::ReadOnly)
        return fail(path_ + QStringLiteral(" is open read-only"));
    return true;
}

quint64 DbfTable::version()
{
    if (!shared_)
        return 0;
    shared_->syncFromDisk();
    return shared_->version;
}

// Counts the live rows of the whole table; the filter plays no part. If the sync fails, the count
// of the rows in memory is returned.
qint64 DbfTable::rowCount()
{
    if (!shared_)
        return 0;
    shared_->syncFromDisk();
    return shared_->live;
}

bool DbfTable::accept(qint64 rec) const
{
    const char* r = shared_->row(rec);
    if (r[0] == '*')
        return false;
    return !filter_ || filter_(RecordView(shared_->header, r));
}

// Re-finds pos_ for rec_ after another handle changed rows. Returns true when
// rec_ is still in the order; otherwise pos_ is where it would be.
bool DbfTable::resolve()
{
    if (rec_ < 0)
        return false;
    auto& s = *shared_;
    if (rec_ >= s.count) { // rows went away (pack, empty or reload)
        rec_ = -1;
        return false;
    }
    // Without a tag, position and row number are the same, and a deleted row keeps its place, so
    // next() can go on from it.
    if (tag_ < 0) {
        pos_ = rec_;
        seenGeneration_ = s.generation;
        return s.row(rec_)[0] != '*';
    }
    auto& t = s.tags[size_t(tag_)];
    // No write or reload since the position was noted, so the search can be skipped.
    if (seenGeneration_ == s.generation && pos_ >= 0 && pos_ < qint64(t.order.size())
        && t.order[size_t(pos_)] == rec_)
        return true;
    // The stored key may have changed since the last step; the cursor then follows its row to the
    // new place.
    const char* key = t.keys.data() + size_t(rec_) * t.keyLen;
    auto it = s.findInTag(t, key, std::uint32_t(rec_));
    pos_ = it - t.order.begin();
    seenGeneration_ = s.generation;
    return it != t.order.end() && *it == rec_;
}

// Moves from order position pos in direction dir to the first accepted row.
bool DbfTable::stepFrom(qint64 pos, int dir)
{
    // If no row is accepted, the cursor keeps its row and flags, so each caller decides what
    // running out of rows means.
    auto& s = *shared_;
    const qint64 n = tag_ < 0 ? qint64(s.count) : qint64(s.tags[size_t(tag_)].order.size());
    for (; pos >= 0 && pos < n; pos += dir) {
        const qint64 rec = tag_ < 0 ? pos : qint64(s.tags[size_t(tag_)].order[size_t(pos)]);
        if (accept(rec)) {
            rec_ = rec;
            pos_ = pos;
            seenGeneration_ = s.generation;
            eof_ = bof_ = false;
            return true;
        }
    }
    return false;
}

// Drops an edit in progress, as the other moves do. When no row is accepted, both eof_ and bof_
// are set.
bool DbfTable::first()
{
    if (!needOpen())
        return false;
    cancel();
    shared_->syncFromDisk();
    if (stepFrom(0, 1))
        return true;
    rec_ = pos_ = -1;
    eof_ = bof_ = true;
    return false;
}

bool DbfTable::last()
{
    if (!needOpen())
        return false;
    cancel();
    shared_->syncFromDisk();
    const qint64 n = tag_ < 0 ? qint64(shared_->count) : qint64(shared_->tags[size_t(tag_)].order.size());
    if (stepFrom(n - 1, -1))
        return true;
    rec_ = pos_ = -1;
    eof_ = bof_ = true;
    return false;
}

// Does not look at the disk, so a walk goes over the rows as last synced, plus changes by handles
// of this process. After the last row rec_ stays where it is, and eof_ marks the end.
bool DbfTable::next()
{
    if (!shared_ || eof_ || rec_ < 0)
        return false;
    cancel();
    const bool exact = resolve();
    if (rec_ < 0) {
        eof_ = true;
        return false;
    }
    // If the current row has left the order, pos_ already names the row after it, and adding 1
    // would skip that one.
    if (stepFrom(exact ? pos_ + 1 : pos_, 1))
        return true;
    eof_ = true;
    return false;
}

// One step back from pos_ is right whether or not the row is still in the order, since pos_ names
// its place either way. At the start the cursor stays on its row and bof_ is set.
bool DbfTable::prior()
{
    if (!shared_ || rec_ < 0)
        return false;
    cancel();
    resolve();
    if (rec_ < 0)
        return false;
    const qint64 at = pos_;
    const qint64 keep = rec_;
    if (stepFrom(at - 1, -1))
        return true;
    rec_ = keep;
    bof_ = true;
    eof_ = false;
    return false;
}

// Row numbers count from 1, rec_ from 0. The filter is not asked, so this can land on a row that
// next() would skip.
bool DbfTable::goTo(qint64 recNo)
{
    if (!needOpen())
        return false;
    cancel();
    shared_->syncFromDisk();
    const qint64 rec = recNo - 1;
    if (rec < 0 || rec >= shared_->count || shared_->row(rec)[0] == '*')
        return fail(QStringLiteral("no row %1").arg(recNo));
    rec_ = rec;
    eof_ = bof_ = false;
    resolve();
    return true;
}

bool DbfTable::refresh()
{
    if (!needOpen())
        return false;
    if (!shared_->syncFromDisk())
        return fail(shared_->error);
    return true;
}

// An empty name selects the physical order. The current row stays current, at its place in the new
// order. An unknown name fails before anything changes.
bool DbfTable::setTag(const QByteArray& name)
{
    if (!needOpen())
        return false;
    int found = -1;
    if (!name.isEmpty()) {
        for (size_t i = 0; i < shared_->tags.size(); ++i)
            if (shared_->tags[i].desc.name.compare(name, Qt::CaseInsensitive) == 0)
                found = int(i);
        if (found < 0)
            return fail(QStringLiteral("no tag ") + QString::fromLatin1(name));
    }
    cancel();
    tag_ = found;
    seenGeneration_ = 0; // positions differ between orders
    if (rec_ >= 0)
        resolve();
    return true;
}

QByteArray DbfTable::currentTag() const
{
    return shared_ && tag_ >= 0 ? shared_->tags[size_t(tag_)].desc.name : QByteArray();
}

bool DbfTable::hasTag(const QByteArray& name) const
{
    if (!shared_)
        return false;
    for (const auto& t : shared_->tags)
        if (t.desc.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Compares only the first field of the tag, by its stored bytes, so a right-aligned number needs
// its leading spaces in `value`. An exact seek without a hit leaves the cursor on its row. A
// nearest one goes on to the first accepted row with an equal or greater key, or to the end.
bool DbfTable::seek(const QByteArray& value, bool exact)
{
    if (!needOpen())
        return false;
    if (tag_ < 0)
        return fail(QStringLiteral("no tag selected"));
    cancel();
    shared_->syncFromDisk();
    auto& s = *shared_;
    auto& t = s.tags[size_t(tag_)];
    QByteArray key = value.left(t.firstLen);
    // Padded like a stored text: for a width of 5, "AB" becomes "AB   ", which is no exact match
    // for "ABC  ".
    key.append(QByteArray(t.firstLen - key.size(), ' '));
    const char* k = t.keys.data();
    const size_t len = size_t(t.keyLen);
    const size_t cmpLen = size_t(t.firstLen);
    // Rows sorted by the whole key are also sorted by its first part, so a search on that part
    // alone works.
    auto it = std::lower_bound(
        t.order.begin(), t.order.end(), key, [k, len, cmpLen](std::uint32_t a, const QByteArray& v) {
            return std::memcmp(k + a * len, v.constData(), cmpLen) < 0;
        });
    // Several rows can share the key, and the filter may refuse the first of them.
    for (; it != t.order.end(); ++it) {
        if (exact && std::memcmp(k + *it * len, key.constData(), cmpLen) != 0)
            break;
        if (accept(*it)) {
            rec_ = *it;
            pos_ = it - t.order.begin();
            seenGeneration_ = s.generation;
            eof_ = bof_ = false;
            return true;
        }
    }
    if (!exact) {
        rec_ = pos_ = -1;
        eof_ = true;
    }
    return false;
}

bool DbfTable::seekExact(const QByteArray& value)
{
    return seek(value, true);
}
bool DbfTable::seekNearest(const QByteArray& value)
{
    return seek(value, false);
}

// Starts at the current row, so the caller places the cursor first. `visit` must not move it, as
// next() steps from wherever it then stands. Afterwards the cursor is on the first row that failed
// the condition, or at the end.
void DbfTable::walkWhile(const std::function<bool(const RecordView&)>& condition,
    const std::function<void(const RecordView&)>& visit)
{
    while (onRow()) {
        const RecordView v = view();
        if (!condition(v))
            return;
        if (visit)
            visit(v);
        if (!next())
            return;
    }
}

// Does not move the cursor: the current row stays, even if the new filter would refuse it, until
// the next move.
void DbfTable::setFilter(std::function<bool(const RecordView&)> filter)
{
    filter_ = std::move(filter);
}

int DbfTable::fieldIndex(const QByteArray& name) const
{
    return shared_ ? shared_->header.fieldIndex(name) : -1;
}

// While editing, reads come from the buffer, so value() shows what setValue() stored before it is
// posted.
const char* DbfTable::currentRow() const
{
    if (state_ != State::Browse)
        return buffer_.constData();
    if (!shared_ || rec_ < 0 || eof_ || rec_ >= shared_->count)
        return nullptr;
    return shared_->row(rec_);
}

// Without a current row it shows blanks instead of a null pointer. They are as long as a 16-bit
// record length can be, so each field offset lies inside.
RecordView DbfTable::view() const
{
    static const QByteArray blank(0xFFFF, ' ');
    const char* r = currentRow();
    return RecordView(header(), r ? r : blank.constData());
}

QByteArray DbfTable::raw(int field) const
{
    const char* r = currentRow();
    return r ? RecordView(shared_->header, r).raw(field) : QByteArray();
}

QByteArray DbfTable::value(int field) const
{
    const char* r = currentRow();
    if (!r || field < 0 || field >= shared_->header.fields.size())
        return {};
    // The text of a memo that is set but not yet posted is in pendingMemo_; the row does not point
    // to it yet.
    if (shared_->header.fields[field].type == FieldType::Memo) {
        if (pendingMemo_.contains(field))
            return pendingMemo_.value(field);
        return shared_->memoText(r, field);
    }
    return RecordView(shared_->header, r).value(field);
}

QByteArray DbfTable::value(const QByteArray& name) const
{
    return value(fieldIndex(name));
}

// A blank field gives nullopt, not 0, so callers can tell the two apart.
std::optional<double> DbfTable::number(int field) const
{
    bool ok = false;
    const double v = value(field).toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// A blank field gives an invalid date, which setDate() turns back into a blank.
QDate DbfTable::date(int field) const
{
    return QDate::fromString(QString::fromLatin1(value(field)), QStringLiteral("yyyyMMdd"));
}

std::optional<bool> DbfTable::logical(int field) const
{
    const QByteArray v = value(field).toUpper();
    if (v == "T" || v == "Y")
        return true;
    if (v == "F" || v == "N")
        return false;
    return std::nullopt;
}

// Leaves the cursor alone and copies the header, row and memo texts, so the Record stays usable
// after later changes or after the table is closed.
std::optional<Record> DbfTable::rowAt(qint64 recNo) const
{
    if (!shared_)
        return std::nullopt;
    auto& s = *shared_;
    s.syncFromDisk();
    const qint64 rec = recNo - 1;
    if (rec < 0 || rec >= s.count || s.row(rec)[0] == '*')
        return std::nullopt;
    const char* r = s.row(rec);
    QHash<int, QByteArray> memos;
    for (int i = 0; i < s.header.fields.size(); ++i)
        if (s.header.fields[i].type == FieldType::Memo)
            memos.insert(i, s.memoText(r, i));
    return Record(s.header, QByteArray(r, s.header.recordLength), std::move(memos));
}

bool DbfTable::append()
{
    if (!needWritable())
        return false;
    cancel();
    // The space in the first byte marks the row as live, and the fields start blank. Nothing
    // reaches the file before post().
    buffer_ = QByteArray(shared_->header.recordLength, ' ');
    state_ = State::Insert;
    return true;
}

bool DbfTable::edit()
{
    if (!needWritable())
        return false;
    // An edit or insert under way goes on with its buffer, so values already set are kept.
    if (state_ != State::Browse)
        return true;
    const char* r = currentRow();
    if (!r)
        return fail(QStringLiteral("no current row"));
    buffer_ = QByteArray(r, shared_->header.recordLength);
    state_ = State::Edit;
    return true;
}

// Brings the value to the width of the field and only then copies it into the buffer, so a refused
// value leaves the field as it was. Each case that reaches the copy must leave f.length bytes in
// `v`, as the copy takes that many.
bool DbfTable::setValue(int field, const QByteArray& value)
{
    if (state_ == State::Browse)
        return fail(QStringLiteral("not editing"));
    if (field < 0 || field >= shared_->header.fields.size())
        return fail(QStringLiteral("no such field"));
    const auto& f = shared_->header.fields[field];
    char* out = buffer_.data() + f.offset;
    QByteArray v;
    switch (f.type) {
    case FieldType::Character:
        // Text that is too long is cut, while a number is refused, since cutting it would change
        // its value.
        v = value.left(f.length);
        v.append(QByteArray(f.length - v.size(), ' '));
        break;
    case FieldType::Numeric:
    case FieldType::Float: {
        v = value.trimmed();
        if (!v.isEmpty()) {
            bool ok = false;
            v.toDouble(&ok);
            if (!ok || v.size() > f.length)
                return fail(QStringLiteral("number does not fit ") + QString::fromLatin1(f.name));
        }
        // Right-aligned: 42 in a width of 5 becomes "   42". An empty value fills the field with
        // spaces.
        v = QByteArray(f.length - v.size(), ' ') + v;
        break;
    }
    case FieldType::Logical: {
        const QByteArray t = value.trimmed().toUpper();
        if (t.isEmpty() || t == "?")
            v = " ";
        else if (t.size() == 1 && QByteArray("TFYN").contains(t[0]))
            v = t;
        else
            return fail(QStringLiteral("not a logical value"));
        break;
    }
    case FieldType::Date: {
        v = value.trimmed();
        if (v.isEmpty())
            v = QByteArray(8, ' ');
        else if (v.size() != 8
            || !QDate::fromString(QString::fromLatin1(v), QStringLiteral("yyyyMMdd")).isValid())
            return fail(QStringLiteral("not a date yyyymmdd"));
        break;
    }
    case FieldType::Memo:
        // A memo needs blocks in the memo file before the row can point to them, so the text waits
        // for post().
        pendingMemo_[field] = value;
        return true;
    }
    std::memcpy(out, v.constData(), size_t(f.length));
    return true;
}

bool DbfTable::setValue(const QByteArray& name, const QByteArray& value)
{
    const int idx = fieldIndex(name);
    if (idx < 0)
        return fail(QStringLiteral("no field ") + QString::fromLatin1(name));
    return setValue(idx, value);
}

bool DbfTable::setNumber(int field, double value)
{
    if (field < 0 || field >= header().fields.size())
        return fail(QStringLiteral("no such field"));
    // Fixed notation with the decimals of the field: 3.14159 with two becomes "3.14". setValue()
    // refuses the result if it is too wide.
    return setValue(field, QByteArray::number(value, 'f', header().fields[field].decimals));
}

bool DbfTable::setDate(int field, const QDate& date)
{
    return setValue(
        field, date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")).toLatin1() : QByteArray());
}

bool DbfTable::setLogical(int field, bool value)
{
    return setValue(field, value ? "T" : "F");
}

// On failure the state, buffer and memo texts are kept, so the caller can post again or cancel.
bool DbfTable::post()
{
    if (state_ == State::Browse)
        return true;
    if (!needWritable())
        return false;
    auto& s = *shared_;
    const bool sync = syncWrites();
    // Memos go first, so that the row does not point to a block that is not written yet. An empty
    // memo gets a blank pointer.
    for (auto it = pendingMemo_.cbegin(); it != pendingMemo_.cend(); ++it) {
        const auto& f = s.header.fields[it.key()];
        QByteArray ref(f.length, ' ');
        if (!it.value().isEmpty()) {
            auto block = s.writeMemo(it.value(), sync);
            if (!block)
                return fail(QStringLiteral("Writing to ") + companionPath(path_, ".dbt"));
            const QByteArray n = QByteArray::number(*block);
            ref = QByteArray(f.length - n.size(), ' ') + n;
        }
        std::memcpy(buffer_.data() + f.offset, ref.constData(), size_t(f.length));
    }
    bool ok;
    if (state_ == State::Insert) {
        qint64 rec = -1;
        ok = s.appendRow(buffer_, sync, &rec);
        if (ok)
            rec_ = rec;
    } else {
        ok = s.updateRow(rec_, buffer_, sync);
    }
    if (!ok)
        return fail(s.error);
    state_ = State::Browse;
    pendingMemo_.clear();
    eof_ = bof_ = false;
    // The write may have moved the row within the order; the 0 makes resolve() search for its
    // place.
    seenGeneration_ = 0;
    resolve();
    return true;
}

// The moves call this too, so changes that are not posted are lost when the cursor moves. The old
// buffer may stay, as currentRow() ignores it in the Browse state.
void DbfTable::cancel()
{
    state_ = State::Browse;
    pendingMemo_.clear();
}

bool DbfTable::deleteRow()
{
    if (!needWritable())
        return false;
    cancel();
    if (!onRow())
        return fail(QStringLiteral("no current row"));
    // The position is taken while the row is still in the order; after the delete it could no
    // longer be read off there.
    resolve();
    const qint64 pos = pos_;
    if (!shared_->deleteRow(rec_, syncWrites()))
        return fail(shared_->error);
    // The row left the tag order (its place is taken by the next row); in the
    // physical order it stays and is skipped.
    if (stepFrom(tag_ < 0 ? pos + 1 : pos, 1))
        return true;
    // No row follows, but the delete itself worked, so the result is still true.
    eof_ = true;
    return true;
}

// Brings writes made without `sync` to disk. The memo file has its own descriptor and needs its
// own fsync.
bool DbfTable::flush()
{
    if (!needOpen())
        return false;
    if (::fsync(shared_->fd) != 0 || (shared_->memoFd >= 0 && ::fsync(shared_->memoFd) != 0))
        return fail(sysError(QStringLiteral("flush")));
    return true;
}

// Rewrites the table without its deleted rows. Later rows move up and get new numbers, so it needs
// exclusive use, where no other cursor can hold an old number. The memo file is not touched, so
// the block numbers in the rows stay right.
bool DbfTable::pack()
{
    if (!needWritable())
        return false;
    if (mode_ != Mode::Exclusive)
        return fail(path_ + QStringLiteral(" is not open for exclusive use"));
    cancel();
    auto& s = *shared_;
    Header h = s.header;
    QByteArray head = s.headBytes;
    head[28] = 0;
    std::uint32_t kept = 0;
    QByteArray body;
    body.reserve(int(s.live * h.recordLength + 1));
    for (std::uint32_t r = 0; r < s.count; ++r) {
        if (s.row(r)[0] == '*')
            continue;
        body.append(s.row(r), h.recordLength);
        ++kept;
    }
    body.append(kEndOfFile);
    stampPrefix(head.data(), kept);
    // A new file renamed over the old one: a crash leaves one or the other whole.
    const QString tmp = s.path + QStringLiteral(".pack-tmp");
    const int fd = ::open(QFile::encodeName(tmp).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return fail(sysError(tmp));
    // Synced before the rename, so that the new name does not stand for data still unwritten, and
    // locked before it, so that no other program gets its lock in between.
    if (!pwriteAll(fd, head.constData(), head.size(), 0)
        || !pwriteAll(fd, body.constData(), body.size(), head.size()) || ::fsync(fd) != 0
        || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        QFile::remove(tmp);
        return fail(QStringLiteral("Writing to ") + tmp);
    }
    if (::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(s.path).constData()) != 0) {
        ::close(fd);
        QFile::remove(tmp);
        return fail(sysError(s.path));
    }
    // The new file has another inode, so the registry entry moves to a new key. The mutex keeps
    // open() from seeing the steps in between.
    std::lock_guard<std::mutex> guard(registryMutex);
    registry().erase(s.key);
    ::close(s.fd);
    s.fd = fd;
    statKey(s.path, &s.key);
    registry()[s.key] = shared_;
    if (!s.load())
        return fail(s.error);
    // The old number may now belong to another row, so the cursor is left without one and the
    // caller has to place it again.
    rec_ = -1;
    eof_ = true;
    return true;
}

bool DbfTable::empty()
{
    if (!needWritable())
        return false;
    if (mode_ != Mode::Exclusive)
        return fail(path_ + QStringLiteral(" is not open for exclusive use"));
    cancel();
    auto& s = *shared_;
    char prefix[8];
    std::memcpy(prefix, s.headBytes.constData(), 8);
    stampPrefix(prefix, 0);
    const char eofByte = kEndOfFile;
    // The count goes to 0 before the file is cut. Stopping in between leaves a table without rows
    // and some unused bytes, which load() accepts; the other order could leave a count beyond the
    // end of the file, which parseHeader() refuses.
    if (!pwriteAll(s.fd, prefix + 1, 7, 1) || ::ftruncate(s.fd, s.header.headerLength) != 0
        || !pwriteAll(s.fd, &eofByte, 1, s.header.headerLength) || ::fsync(s.fd) != 0)
        return fail(sysError(QStringLiteral("Writing to ") + s.path));
    // The reload brings headBytes, rows and tags in memory into line with the emptied file.
    if (!s.clearProductionFlag() || !s.load())
        return fail(s.error);
    rec_ = -1;
    eof_ = true;
    return true;
}

// ---------------------------------------------------------------- CursorGuard

CursorGuard::CursorGuard(DbfTable& table, unsigned parts)
    : table_(table)
    , parts_(parts)
    , shared_(table.shared_)
    , tag_(table.currentTag())
    , filter_(table.filter_)
    , rec_(table.rec_)
    , pos_(table.pos_)
    , eof_(table.eof_)
    , bof_(table.bof_)
{
}

CursorGuard::~CursorGuard()
{
    // The tag comes back before the row, since a position has meaning only within one order. It
    // was saved by name and is looked up again.
    if (parts_ & Tag)
        table_.setTag(tag_);
    if (parts_ & Filter)
        table_.setFilter(filter_);
    // A row number belongs to one SharedTable. If the table was closed or opened on another file
    // in the meantime, the row is not restored.
    if (!(parts_ & Row) || !table_.shared_ || table_.shared_ != shared_.lock())
        return;
    table_.cancel();
    table_.rec_ = rec_;
    table_.pos_ = pos_;
    table_.eof_ = eof_;
    table_.bof_ = bof_;
    table_.seenGeneration_ = 0; // the order may have changed under the row
    table_.resolve();
}

} // namespace dbf
