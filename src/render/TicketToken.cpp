// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/TicketToken.h"

#include "model/FileIo.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trovell {

namespace {

// Builds and reads the text printed on a ticket, and keeps the secret that signs it in the
// performance's folder. LoadTicketSecret fetches the 32 bytes, making the file first when asked,
// and MakeTicketToken packs a digest, the claim and a signature into one line of text. On the way
// back ReadTicketToken only takes that text apart. Its result proves nothing until
// TokenNamesPerformance and TokenSignatureHolds have been asked with the same key, the latter with
// the secret too. Writer and reader share the byte layout, so a change in one must be made in the
// other.
constexpr std::string_view kPrefix = "TV1";
constexpr int kPayloadBytes = 8 + 5 * 4;
// 28 bytes of payload and 32 of signature make 60, which divides by 3, so the base64 text needs no
// padding: 60 / 3 * 4 = 80 characters, and 83 with the prefix.
constexpr int kTokenBytes = kPayloadBytes + 32;
static_assert(kTokenBytes % 3 == 0 && kPrefix.size() + kTokenBytes / 3 * 4 == kTicketTokenLength);

// The position of a character is its 6-bit value; DigitOf is the inverse and must keep the same
// order.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int DigitOf(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '-')
        return 62;
    if (c == '_')
        return 63;
    return -1;
}

std::string JoinPath(const std::string &folder, const std::string &name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Least significant byte first, whatever the machine: 258 is written as 02 01 00 00.
void PutInt(QByteArray &out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xff));
}

uint32_t GetInt(const QByteArray &in, int at)
{
    uint32_t value = 0;
    // The cast to unsigned char keeps a byte such as 0xff from being sign-extended over the higher
    // bits.
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

QByteArray PerformanceDigest(std::string_view sjisKey)
{
    return QCryptographicHash::hash(QByteArrayView(sjisKey.data(), qsizetype(sjisKey.size())),
                                    QCryptographicHash::Sha256)
        .left(8);
}

QByteArray Signature(const QByteArray &payload, std::string_view sjisKey, const QByteArray &secret)
{
    // The label, the key, a NUL and the payload are hashed in this order. Changing any of them
    // makes the tokens already printed fail TokenSignatureHolds.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, secret);
    mac.addData("trovell-ticket-1", 17); // with its NUL
    mac.addData(sjisKey.data(), qsizetype(sjisKey.size()));
    mac.addData("\0", 1);
    mac.addData(payload);
    return mac.result();
}

// Reads the secret file: a plain file of the owner, of exactly the secret's
// size, never through a link.
bool ReadSecretFile(const std::string &path, QByteArray &secret, std::string &problem)
{
    // O_NOFOLLOW makes open fail on a link, and O_NONBLOCK keeps it from hanging on a pipe of that
    // name until the fstat below can refuse it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        problem = errno == ENOENT
                      ? "この公演のチケットはまだ印刷されていません"
                      : std::string("チケットの鍵を開けません: ") + std::strerror(errno);
        return false;
    }
    struct stat st
    {
    };
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == kTicketSecretBytes;
    if (ok && (st.st_mode & 077) != 0 && st.st_uid == ::geteuid())
        ::fchmod(fd, 0600); // others must not read it
    char bytes[kTicketSecretBytes];
    std::size_t got = 0;
    // A read may return fewer bytes than asked or be interrupted by a signal, so it goes on until
    // 32 are in; an end of file before that counts as a failure.
    while (ok && got < sizeof bytes) {
        const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (!ok) {
        problem = "チケットの鍵のファイルが壊れています";
        return false;
    }
    secret = QByteArray(bytes, kTicketSecretBytes);
    std::memset(bytes, 0, sizeof bytes);
    return true;
}

bool MakeSecretFile(const std::string &folder, const std::string &path, std::string &problem)
{
    char bytes[kTicketSecretBytes];
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes),
                                          kTicketSecretBytes / 4);
    // The temporary file lies in the same folder because link() cannot cross file systems. Process
    // number and random number keep two writers apart, and O_EXCL refuses a name already there.
    const std::string temp =
        JoinPath(folder, std::string(kTicketSecretFileName) + "-" + std::to_string(::getpid()) +
                             "-" + std::to_string(QRandomGenerator::system()->generate()) + ".new");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::memset(bytes, 0, sizeof bytes);
        problem = std::string("チケットの鍵を作れません: ") + std::strerror(errno);
        return false;
    }
    // The bytes are on disk before the link below gives them their final name, so a reader does
    // not find a half-written secret there.
    bool ok = ::fchmod(fd, 0600) == 0 &&
              ::write(fd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes) &&
              ::fsync(fd) == 0;
    // close stands on the left so that it runs even when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    std::memset(bytes, 0, sizeof bytes);
    // link() never replaces: when another program made the secret first, its
    // secret stays and this one is dropped.
    if (ok && ::link(temp.c_str(), path.c_str()) != 0 && errno != EEXIST)
        ok = false;
    // Kept now, since unlink may overwrite errno before the message is built.
    const int error = errno;
    ::unlink(temp.c_str());
    if (!ok) {
        problem = std::string("チケットの鍵を作れません: ") + std::strerror(error);
        return false;
    }
    // Syncing the folder makes the new name itself last through a crash; failing to do so is not
    // an error here.
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

} // namespace

bool LoadTicketSecret(const std::string &folder, bool create, QByteArray &secret,
                      std::string &problem)
{
    const std::string path = JoinPath(folder, kTicketSecretFileName);
    // As saves do, a performance folder that is a link is refused: the secret
    // would land wherever it leads.
    if (!IsRealFolder(folder.empty() ? std::string(".") : folder)) {
        problem = "公演のフォルダがないか、リンクです";
        return false;
    }
    struct stat st
    {
    };
    // lstat sees a link itself, even one leading nowhere, so a link counts as present and is left
    // for ReadSecretFile to refuse.
    if (create && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT &&
        !MakeSecretFile(folder, path, problem))
        return false;
    // Read back even when just made: if another program's link came first, the file holds its
    // secret and not ours.
    return ReadSecretFile(path, secret, problem);
}

std::string MakeTicketToken(std::string_view sjisKey, const TicketClaim &claim,
                            const QByteArray &secret)
{
    QByteArray bytes = PerformanceDigest(sjisKey);
    PutInt(bytes, uint32_t(claim.seatIndex));
    PutInt(bytes, uint32_t(claim.floor));
    PutInt(bytes, uint32_t(claim.rowNo));
    PutInt(bytes, uint32_t(claim.seatNo));
    PutInt(bytes, claim.serial);
    // The signature is computed over the 28 bytes present so far, then appended.
    bytes += Signature(bytes, sjisKey, secret);
    std::string text(kPrefix);
    for (int i = 0; i < bytes.size(); i += 3) {
        const uint32_t group = uint32_t(static_cast<unsigned char>(bytes[i])) << 16 |
                               uint32_t(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                               uint32_t(static_cast<unsigned char>(bytes[i + 2]));
        // Three bytes give four characters, highest bits first: 00 00 01 becomes "AAAB".
        for (int k = 3; k >= 0; --k)
            text += kAlphabet[(group >> (6 * k)) & 63];
    }
    return text;
}

std::optional<ScannedToken> ReadTicketToken(std::string_view text)
{
    // With the length fixed here, the loop below finds exactly 20 whole groups of four.
    if (text.size() != std::size_t(kTicketTokenLength) || text.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    text.remove_prefix(kPrefix.size());
    QByteArray bytes;
    bytes.reserve(kTokenBytes);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        uint32_t group = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = DigitOf(text[i + k]);
            if (digit < 0)
                return std::nullopt;
            group = group << 6 | uint32_t(digit);
        }
        bytes.append(static_cast<char>(group >> 16));
        bytes.append(static_cast<char>((group >> 8) & 0xff));
        bytes.append(static_cast<char>(group & 0xff));
    }
    ScannedToken token;
    token.performance = bytes.left(8);
    // The offsets follow the order of the PutInt calls in MakeTicketToken, after the 8 bytes of
    // digest. Negative numbers survive the trip through uint32_t.
    token.claim.seatIndex = int32_t(GetInt(bytes, 8));
    token.claim.floor = int32_t(GetInt(bytes, 12));
    token.claim.rowNo = int32_t(GetInt(bytes, 16));
    token.claim.seatNo = int32_t(GetInt(bytes, 20));
    token.claim.serial = GetInt(bytes, 24);
    token.signed_ = bytes.left(kPayloadBytes);
    token.signature = bytes.mid(kPayloadBytes);
    // A claim must therefore have a seat index of 0 or more and a nonzero serial, or its token
    // will not read back.
    if (token.claim.seatIndex < 0 || token.claim.serial == 0)
        return std::nullopt;
    return token;
}

bool TokenNamesPerformance(const ScannedToken &token, std::string_view sjisKey)
{
    return token.performance == PerformanceDigest(sjisKey);
}

bool TokenSignatureHolds(const ScannedToken &token, std::string_view sjisKey,
                         const QByteArray &secret)
{
    // The loop below indexes 32 bytes of the signature, so its size is checked first.
    if (secret.size() != kTicketSecretBytes || token.signature.size() != 32)
        return false;
    const QByteArray expected = Signature(token.signed_, sjisKey, secret);
    // Differences are gathered over all 32 bytes with no early exit, so the time taken does not
    // tell where the first one lies.
    unsigned char difference = 0;
    for (int i = 0; i < 32; ++i)
        difference |= static_cast<unsigned char>(expected[i] ^ token.signature[i]);
    return difference == 0;
}

} // namespace trovell
