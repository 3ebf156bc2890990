// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The text a ticket carries in its QR code and under it, and the secret that
// signs it.
//
// A token names the performance (the first 8 bytes of the SHA-256 of its key),
// the seat's index, floor, row and seat numbers and the ticket's serial, and
// ends with an HMAC-SHA256 of all that and the whole performance key under the
// performance's own secret: "TV1" and 80 characters of base64url. Nobody
// without the secret can make a token that reads back as valid, nor move one to
// another seat or performance.
//
// The secret is 32 random bytes from the system's generator in the file
// ".trovell-ticket-secret" of the performance folder, readable by its owner
// only. It is never written anywhere else and never shown.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovell {

constexpr const char *kTicketSecretFileName = ".trovell-ticket-secret";
constexpr int kTicketSecretBytes = 32;
constexpr int kTicketTokenLength = 83;

// Reads the secret of a performance folder (UTF-8 path) into secret. When the
// folder has none and create is set, one is made: written whole under another
// name and linked into place, so that two programs printing at once end with
// the same secret. false, with problem in plain words, when there is none (and
// none was to be made) or the file is not a plain file of the right size.
bool LoadTicketSecret(const std::string &folder, bool create, QByteArray &secret,
                      std::string &problem);

struct TicketClaim
{
    int32_t seatIndex = 0;
    int32_t floor = 0;
    int32_t rowNo = 0;
    int32_t seatNo = 0;
    uint32_t serial = 0;
    bool operator==(const TicketClaim &) const = default;
};

// A token as read, before its signature is checked.
struct ScannedToken
{
    QByteArray performance; // 8 bytes
    TicketClaim claim;
    QByteArray signed_;   // the bytes the signature covers, less the key
    QByteArray signature; // 32 bytes
};

// The token of a ticket of the performance with the Shift-JIS key.
std::string MakeTicketToken(std::string_view sjisKey, const TicketClaim &claim,
                            const QByteArray &secret);

// Reads a token; nothing when the text is anything but one (wrong length,
// characters, prefix or encoding).
std::optional<ScannedToken> ReadTicketToken(std::string_view text);

// The token names the performance of the key.
bool TokenNamesPerformance(const ScannedToken &token, std::string_view sjisKey);
// The signature is the one the secret gives (compared in constant time).
bool TokenSignatureHolds(const ScannedToken &token, std::string_view sjisKey,
                         const QByteArray &secret);

} // namespace trovell
