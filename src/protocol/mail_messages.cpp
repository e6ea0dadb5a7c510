/*
 * Encodes and decodes the town-board and mailbox messages. Each Read returns false when the body
 * ran out before its fields were complete, and each message's Write pads to a byte. Post and mail
 * text goes through ReadLines and WriteLines, and lists go through ReadEntries, so a count larger
 * than the body stops early. In BoardPostText, MailText and MailDeleteResult the result code
 * decides whether a payload follows, and Read resets the payload fields first so an empty result
 * leaves them empty.
 */
#include "protocol/mail_messages.h"

#include "protocol/encodings.h"

#include <algorithm>

namespace Protocol {

std::vector<std::string> ReadLines(TBitStream& stream) {
    std::vector<std::string> lines;
    // The 10-bit count comes first, allowing up to 1023 lines. ReadEntries stops at the first line
    // past the body, and callers check stream.ReadPastEnd afterwards.
    ReadEntries(stream, stream.ReadBits(kLineCountBits), lines,
                [](TBitStream& s) { return ReadText(s, kLineLengthBits); });
    return lines;
}

void WriteLines(TBitStream& stream, const std::vector<std::string>& lines) {
    // Capped at kMaxLines, which is 1023, so a text of 1500 lines writes count 1023 and then the
    // first 1023 lines.
    const size_t count = std::min(lines.size(), kMaxLines);
    stream.WriteBits(static_cast<uint32_t>(count), kLineCountBits);
    for (size_t i = 0; i < count; ++i) WriteText(stream, lines[i], kLineLengthBits);
}

namespace Client {

bool BoardPost::Read(TBitStream& stream) {
    BoardId = static_cast<uint16_t>(stream.ReadBits(kBoardIdBits));
    Subject = ReadText(stream, kSubjectLengthBits);
    Lines = ReadLines(stream);
    return !stream.ReadPastEnd();
}

void BoardPost::Write(TBitStream& stream) const {
    stream.WriteBits(BoardId, kBoardIdBits);
    WriteText(stream, Subject, kSubjectLengthBits);
    WriteLines(stream, Lines);
    stream.PadToByte();
}

bool BoardRead::Read(TBitStream& stream) {
    BoardId = static_cast<uint16_t>(stream.ReadBits(kBoardIdBits));
    PostId = static_cast<uint16_t>(stream.ReadBits(kPostIdBits));
    return !stream.ReadPastEnd();
}

void BoardRead::Write(TBitStream& stream) const {
    stream.WriteBits(BoardId, kBoardIdBits);
    stream.WriteBits(PostId, kPostIdBits);
    stream.PadToByte();
}

bool SendMail::Read(TBitStream& stream) {
    Recipient = ReadName(stream);
    Subject = ReadText(stream, kSubjectLengthBits);
    Lines = ReadLines(stream);
    return !stream.ReadPastEnd();
}

void SendMail::Write(TBitStream& stream) const {
    WriteName(stream, Recipient);
    WriteText(stream, Subject, kSubjectLengthBits);
    WriteLines(stream, Lines);
    stream.PadToByte();
}

}  // namespace Client

namespace Server {

bool TownBoardContents::Read(TBitStream& stream) {
    BoardName = ReadText(stream, kBoardNameBits);
    BoardId = static_cast<uint16_t>(stream.ReadBits(kBoardIdBits));
    // The count comes before the first post id on the wire but is used only after it, so it waits
    // in a local.
    const uint32_t count = stream.ReadBits(kCountBits);
    FirstPostId = static_cast<uint16_t>(stream.ReadBits(kPostIdBits));
    ReadEntries(stream, count, Posts, [](TBitStream& s) {
        Post post;
        post.Author = ReadName(s);
        post.Subject = ReadText(s, kSubjectLengthBits);
        return post;
    });
    return !stream.ReadPastEnd();
}

void TownBoardContents::Write(TBitStream& stream) const {
    // The count is capped at 255 before anything is written, so the count field and the loop
    // agree; a 300-post board writes its first 255 posts.
    const size_t count = std::min(Posts.size(), kMaxPosts);
    WriteText(stream, BoardName, kBoardNameBits);
    stream.WriteBits(BoardId, kBoardIdBits);
    stream.WriteBits(static_cast<uint32_t>(count), kCountBits);
    stream.WriteBits(FirstPostId, kPostIdBits);
    for (size_t i = 0; i < count; ++i) {
        WriteName(stream, Posts[i].Author);
        WriteText(stream, Posts[i].Subject, kSubjectLengthBits);
    }
    stream.PadToByte();
}

bool BoardPostText::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kMailResultBits));
    // Clearing first keeps an object reused for a non-Shown result from holding on to the previous
    // post's text.
    Author.clear();
    Subject.clear();
    Lines.clear();
    // Only Shown carries the author, subject and lines; any other code, including ones outside
    // PostReadOutcome, ends the body right after the result.
    if (Result == Code(PostReadOutcome::Shown)) {
        Author = ReadName(stream);
        Subject = ReadText(stream, kSubjectLengthBits);
        Lines = ReadLines(stream);
    }
    return !stream.ReadPastEnd();
}

void BoardPostText::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kMailResultBits);
    if (Result == Code(PostReadOutcome::Shown)) {
        WriteName(stream, Author);
        WriteText(stream, Subject, kSubjectLengthBits);
        WriteLines(stream, Lines);
    }
    stream.PadToByte();
}

bool MailboxContents::Read(TBitStream& stream) {
    const uint32_t count = stream.ReadBits(kCountBits);
    FirstMailId = static_cast<uint16_t>(stream.ReadBits(kMailIdBits));
    ReadEntries(stream, count, Mails, [](TBitStream& s) {
        Mail mail;
        mail.Sender = ReadName(s);
        mail.Subject = ReadText(s, kSubjectLengthBits);
        mail.Age = s.ReadBits(kMailAgeBits);
        mail.Status = static_cast<uint8_t>(s.ReadBits(kStatusBits));
        return mail;
    });
    return !stream.ReadPastEnd();
}

void MailboxContents::Write(TBitStream& stream) const {
    const size_t count = std::min(Mails.size(), kMaxMails);
    stream.WriteBits(static_cast<uint32_t>(count), kCountBits);
    stream.WriteBits(FirstMailId, kMailIdBits);
    for (size_t i = 0; i < count; ++i) {
        const Mail& mail = Mails[i];
        WriteName(stream, mail.Sender);
        WriteText(stream, mail.Subject, kSubjectLengthBits);
        // Age saturates at 1073741823, the 30-bit maximum, so an age of 2000000000 seconds goes
        // out as 1073741823.
        WriteSaturated(stream, mail.Age, kMailAgeBits);
        stream.WriteBits(mail.Status, kStatusBits);
    }
    stream.PadToByte();
}

bool MailDeleteResult::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kMailResultBits));
    // The mail id follows only a Deleted result; for any other result MailId is set to 0 and
    // nothing more is read.
    MailId = Result == Code(MailDeleteOutcome::Deleted)
                 ? static_cast<uint16_t>(stream.ReadBits(kMailIdBits))
                 : 0;
    return !stream.ReadPastEnd();
}

void MailDeleteResult::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kMailResultBits);
    if (Result == Code(MailDeleteOutcome::Deleted)) stream.WriteBits(MailId, kMailIdBits);
    stream.PadToByte();
}

bool MailText::Read(TBitStream& stream) {
    Result = static_cast<uint8_t>(stream.ReadBits(kMailResultBits));
    Sender.clear();
    Subject.clear();
    // Age is reset along with the strings, so a non-Shown result leaves no value from an earlier
    // read.
    Age = 0;
    Lines.clear();
    if (Result == Code(PostReadOutcome::Shown)) {
        Sender = ReadName(stream);
        Subject = ReadText(stream, kSubjectLengthBits);
        Age = stream.ReadBits(kMailAgeBits);
        Lines = ReadLines(stream);
    }
    return !stream.ReadPastEnd();
}

void MailText::Write(TBitStream& stream) const {
    stream.WriteBits(Result, kMailResultBits);
    if (Result == Code(PostReadOutcome::Shown)) {
        WriteName(stream, Sender);
        WriteText(stream, Subject, kSubjectLengthBits);
        // This uses the same saturation as the mailbox list: an age past 30 bits is written as
        // 1073741823.
        WriteSaturated(stream, Age, kMailAgeBits);
        WriteLines(stream, Lines);
    }
    stream.PadToByte();
}

bool NewMail::Read(TBitStream& stream) {
    Count = kCountWidths.Read(stream);
    return !stream.ReadPastEnd();
}

void NewMail::Write(TBitStream& stream) const {
    // Count goes through kCountWidths on both sides, so the widths 4, 8, 16 are stated only once;
    // an oversized count arrives as kCountWidths.Max().
    kCountWidths.Write(stream, Count);
    stream.PadToByte();
}

}  // namespace Server
}  // namespace Protocol
