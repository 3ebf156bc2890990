// SPDX-License-Identifier: GPL-3.0-or-later
// The door's readers on any bytes: a scanned text and "CHECKIN.CSV". Reading
// never crashes; a token that reads is the token of what it read, so that no
// second spelling of a ticket exists; the door admits nothing it was not
// given, and entries written read back as they were.

#include "FuzzSupport.h"
#include "model/CheckinLog.h"
#include "render/TicketToken.h"

#include <string_view>

using namespace trovell;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    static const QByteArray secret(kTicketSecretBytes, '\x5a');
    static const std::string key = "fuzz_202701011200";

    if (const std::optional<ScannedToken> token = ReadTicketToken(bytes)) {
        fuzz::Require(bytes.size() == std::size_t(kTicketTokenLength),
                      "a token of the wrong length read");
        // Signed afresh, the claim gives a token that reads back the same.
        const std::string again = MakeTicketToken(key, token->claim, secret);
        const std::optional<ScannedToken> reread = ReadTicketToken(again);
        fuzz::Require(reread && reread->claim == token->claim, "a token did not read back");
        fuzz::Require(TokenSignatureHolds(*reread, key, secret), "a fresh token is not valid");
        // Only the exact text of a valid token holds.
        if (TokenSignatureHolds(*token, key, secret))
            fuzz::Require(again == bytes, "two spellings of one ticket");
    }

    const CheckinLog log = CheckinLog::Parse(bytes);
    std::string text = CheckinTitleLine();
    for (const CheckinEntry &entry : log.Entries())
        text += CheckinLineText(entry);
    const CheckinLog reread = CheckinLog::Parse(text);
    fuzz::Require(reread.Entries().size() == log.Entries().size() && reread.UnreadLines() == 0,
                  "written entries did not read back");
    fuzz::Require(reread.EnteredCount() == log.EnteredCount(), "the entered count moved");
    return 0;
}
