// The text's encoding at the edge of the control. An ANSI document goes in
// and out of the control as bytes of the system code page, as it always has.
// A Unicode document is UTF-8 for the commands and UTF-16 for the control:
// its streams carry SF_UNICODE, and its text is read in UTF-16 (the ANSI
// messages of a "RichEdit20A" control would turn every character the code
// page lacks into "?").
#include "control/control.h"
#include "control/control_encoding.h"
#include "base/state.h"
#include "base/busy.h"
#include <tom.h>
#include <richole.h>
#include <oleauto.h>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {
TextEncoding Encoding = TextEncoding::Ansi;
// This is apart from Encoding: setting the encoding back to an ANSI one leaves the flag as it is,
// and only StartTextForm can clear it.
bool Utf8Text = false;
LineBreaks Breaks;

// {8CC497C0-A1DF-11CE-8098-00AA0047BE5D}, the text object model's document.
const IID TextDocumentId = {0x8CC497C0, 0xA1DF, 0x11CE, {0x80, 0x98, 0x00, 0xAA, 0x00, 0x47, 0xBE, 0x5D}};
}  // namespace

TextEncoding DocumentEncoding() { return Encoding; }

void SetDocumentEncoding(TextEncoding encoding) {
    if (IsUnicodeEncoding(encoding)) TextTakesUnicode();
    Encoding = encoding;
}

TextForm CurrentTextForm() { return {Encoding, Utf8Text, Breaks}; }

// All three values are replaced together, and the history's texts are left as they are. A caller
// whose history must change form has to see to that itself.
void StartTextForm(TextForm form) {
    Encoding = form.encoding;
    Utf8Text = form.utf8;
    Breaks = form.lineBreaks;
}

LineBreaks DocumentLineBreaks() { return Breaks; }

void SetDocumentLineBreaks(LineBreakStyle style) { Breaks = {style, false}; }

bool TextIsUtf8() { return Utf8Text; }

void TextTakesUnicode() {
    if (Utf8Text) return;
    // What the history keeps is text too: it takes the new form with the rest.
    ConvertHistoryText([](std::string_view ansi) { return TextFromAnsi(ansi); });
    Utf8Text = true;
}

std::wstring WideFromAnsi(std::string_view ansi) {
    // MultiByteToWideChar fails on a length of zero, so empty text is answered before it. Any
    // other failure gives a count of 0 and also ends as an empty string.
    if (ansi.empty()) return {};
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
    return wide;
}

std::string AnsiFromWide(std::wstring_view wide, bool* lossy) {
    if (lossy) *lossy = false;
    if (wide.empty()) return {};
    BOOL used = FALSE;
    // The first call only counts the bytes and the second fills them. Without WC_NO_BEST_FIT_CHARS
    // a character could turn into a look-alike that the code page has, and `used` would not report
    // the loss.
    int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                nullptr, lossy ? &used : nullptr);
    std::string ansi(static_cast<size_t>(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(wide.size()), ansi.data(), n,
                            nullptr, lossy ? &used : nullptr);
    if (lossy) *lossy = used != FALSE;
    return ansi;
}

// In the ANSI form the bytes pass through untouched. Otherwise they go by way of UTF-16, where the
// cast holds because wchar_t is 16 bits on Windows.
std::string TextFromAnsi(std::string_view ansi) {
    if (!Utf8Text) return std::string(ansi);
    std::wstring wide = WideFromAnsi(ansi);
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::wstring WideFromText(std::string_view text) {
    if (!Utf8Text) return WideFromAnsi(text);
    std::u16string wide = Utf8ToUtf16(text);
    return std::wstring(reinterpret_cast<const wchar_t*>(wide.data()), wide.size());
}

std::string TextFromWide(std::wstring_view wide) {
    if (!Utf8Text) return AnsiFromWide(wide, nullptr);
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// `i` must be at the start of a character, since in a double-byte code page a second byte can have
// the value of a lead byte. Past the end the answer is 1, so a loop that steps by it still moves
// on.
size_t CharacterBytesAt(std::string_view text, size_t i) {
    if (i >= text.size()) return 1;
    auto b = static_cast<unsigned char>(text[i]);
    // A sequence cut off by the end counts only the bytes there are: a three-byte lead with two
    // bytes left gives 2.
    if (Utf8Text) return std::min(Utf8SequenceLength(b), text.size() - i);
    if (AnsiBytesPerCharacter() > 1 && IsDBCSLeadByte(b) && i + 1 < text.size()) return 2;
    return 1;
}

size_t AnsiBytesPerCharacter() {
    static const size_t bytes = [] {
        CPINFO cp{};
        return GetCPInfo(CP_ACP, &cp) && cp.MaxCharSize > 1 ? static_cast<size_t>(cp.MaxCharSize) : size_t{1};
    }();
    return bytes;
}

std::wstring WideWholeText(DWORD flags) {
    long from = 0, to = 0;
    if (ReadsInPieces(flags, from, to)) return WideTextInPieces(from, to);
    GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, 1200};
    LRESULT n = SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
    if (flags & GT_SELECTION) {
        // The count for the whole text is replaced by the selection's width, so the buffer is no
        // larger than the read needs. An empty selection gives 0.
        DWORD from = 0, to = 0;
        SendMessageA(EditorControl, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        n = static_cast<LRESULT>(to > from ? to - from : 0);
    }
    // One unit more than the text is for the closing NUL that EM_GETTEXTEX writes. Ten characters
    // make 11 units, so cb is 22 bytes, and the resize below drops the extra unit again.
    std::wstring wide(static_cast<size_t>(std::max<LRESULT>(n, 0)) + 1, L'\0');
    GETTEXTEX get{};
    get.cb = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    get.flags = flags;
    get.codepage = 1200;
    LRESULT got = SendMessageA(EditorControl, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&get),
                               reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, static_cast<LRESULT>(wide.size() - 1))));
    return wide;
}

// The control's own count is taken before the read and compared with what came, so a read that
// fell short returns false. `wide` still holds whatever was read.
bool WholeWideText(std::wstring& wide) {
    GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, 1200};
    LRESULT n = SendMessageA(EditorControl, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0);
    wide = WideWholeText(GT_DEFAULT);
    return n >= 0 && wide.size() == static_cast<size_t>(n);
}

// Each interface is released on the way out, whichever step failed. A failure gives an empty
// string, which the caller can't tell from an empty range.
std::wstring WideTextBetween(long from, long to) {
    if (to <= from) return {};
    std::wstring text;
    IRichEditOle* ole = nullptr;
    SendMessageA(EditorControl, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&ole));
    if (!ole) return text;
    ITextDocument* document = nullptr;
    if (SUCCEEDED(ole->QueryInterface(TextDocumentId, reinterpret_cast<void**>(&document))) && document) {
        ITextRange* range = nullptr;
        if (SUCCEEDED(document->Range(from, to, &range)) && range) {
            BSTR got = nullptr;
            if (SUCCEEDED(range->GetText(&got)) && got) {
                // The length comes from the BSTR itself, so NUL characters inside the text don't
                // cut it short.
                text.assign(got, SysStringLen(got));
                SysFreeString(got);
            }
            range->Release();
        }
        document->Release();
    }
    ole->Release();
    return text;
}

std::wstring WideTextInPieces(long from, long to) {
    constexpr long PieceCharacters = 256 * 1024;
    std::wstring text;
    if (to <= from) return text;
    text.reserve(static_cast<size_t>(to - from));
    // A range of 600,000 characters is read as 262,144, 262,144 and 75,712. `at` moves by the
    // positions asked for, not by the length received, so a piece that gives nothing can't stall
    // the loop. The positions stay valid only while the text does not change during BusyTick.
    for (long at = from; at < to;) {
        const long end = std::min(to, at + PieceCharacters);
        text += WideTextBetween(at, end);
        BusyTick(0);
        at = end;
    }
    return text;
}

// `from` and `to` are for use only when the result is true: the first return leaves them
// untouched, the last may have set them.
bool ReadsInPieces(DWORD flags, long& from, long& to) {
    if (!Busy() || (flags & GT_USECRLF)) return false;
    from = 0;
    to = TextLength();
    if (flags & GT_SELECTION) {
        long s = 0, e = 0;
        GetEditorSelection(s, e);
        // Both ends are held to the text's length. With 300 characters and a selection of 10 to
        // 301, the range is 10 to 300.
        from = std::min(std::min(s, e), to);
        to = std::min(std::max(s, e), to);
    }
    return static_cast<uint64_t>(to - from) > LargeWorkBytes;
}

std::string TextFromUtf16(const wchar_t* wide, size_t units) {
    return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide), units));
}

// The converted bytes are thrown away; the conversion is run only for its `lossy` answer.
bool WideFitsAnsi(std::wstring_view wide) {
    bool lossy = false;
    AnsiFromWide(wide, &lossy);
    return !lossy;
}

bool TextFitsAnsi() {
    if (!Utf8Text) return true;
    bool lossy = false;
    std::wstring wide = WideWholeText(GT_DEFAULT);
    AnsiFromWide(wide, &lossy);
    return !lossy;
}

namespace {
// Turns the UTF-8 that an inner stream gives into the UTF-16 the control takes.
struct Utf16Source {
    EDITSTREAM* inner;
    Utf8Stream stream;
    std::vector<char> bytes;
    // Set when the inner stream gives no more bytes. The flush then happens once, and the next
    // call returns 0 bytes, which tells the control that the text is over.
    bool ended = false;
};

// For a buffer of 4096 bytes it asks the inner stream for 2044: at most 2044 units plus the 4 that
// may wait make 2048 units, which just fill the buffer.
DWORD CALLBACK Utf16Callback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* done) {
    auto* s = reinterpret_cast<Utf16Source*>(cookie);
    *done = 0;
    // Each byte of UTF-8 makes one unit at most; four more may wait from the
    // last piece.
    const LONG ask = std::max<LONG>(1, wanted / 2 - 4);
    auto* out = reinterpret_cast<char16_t*>(buffer);
    size_t units = 0;
    // A piece may hold only part of a character and make no unit. Returning 0 bytes then would end
    // the stream early, so the loop reads on until there is a unit or the end.
    while (units == 0 && !s->ended) {
        s->bytes.resize(static_cast<size_t>(ask));
        LONG got = 0;
        DWORD result = s->inner->pfnCallback(s->inner->dwCookie, reinterpret_cast<LPBYTE>(s->bytes.data()), ask, &got);
        if (result != 0) return result;
        if (got <= 0) {
            s->ended = true;
            units = Utf8StreamEnd(s->stream, out);
            break;
        }
        // The unit buffer holds what the piece and the bytes carried make.
        std::vector<char16_t> wide(static_cast<size_t>(got) + 4);
        units = Utf8PieceToUtf16(s->stream, std::string_view(s->bytes.data(), static_cast<size_t>(got)), wide.data());
        std::memcpy(out, wide.data(), units * sizeof(char16_t));
    }
    *done = static_cast<LONG>(units * sizeof(char16_t));
    return 0;
}
}  // namespace

void StreamTextIn(EDITSTREAM& source, DWORD flags) {
    if (!Utf8Text) {
        SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT | flags, reinterpret_cast<LPARAM>(&source));
        return;
    }
    // The wrapper can live on the stack because SendMessageA returns only when the streaming is
    // over.
    Utf16Source wide{&source, {}, {}, false};
    EDITSTREAM outer{reinterpret_cast<DWORD_PTR>(&wide), 0, Utf16Callback};
    SendMessageA(EditorControl, EM_STREAMIN, SF_TEXT | SF_UNICODE | flags, reinterpret_cast<LPARAM>(&outer));
    // The control reports into `outer`, while the caller looks at `source`, so the error has to be
    // carried over.
    source.dwError = outer.dwError;
}

namespace {
// Turns the UTF-16 the control streams out into a file's bytes for the sink.
struct EncodedSink {
    EDITSTREAM* inner;
    Utf16Encoder encoder;
    std::string bytes;
    // Once set it stays: Hand then gives the inner sink nothing more, and the callback returns it
    // to stop the control.
    DWORD error = 0;
};

DWORD Hand(EncodedSink& s) {
    size_t at = 0;
    // The sink may take less than it is offered. If it takes 40,000 of 70,000 bytes, the next call
    // offers the remaining 30,000.
    while (at < s.bytes.size() && s.error == 0) {
        LONG wrote = 0;
        s.error = s.inner->pfnCallback(s.inner->dwCookie, reinterpret_cast<LPBYTE>(s.bytes.data() + at),
                                       static_cast<LONG>(s.bytes.size() - at), &wrote);
        // A sink that takes nothing and reports no error would keep the loop running forever, so
        // this counts as a failure.
        if (wrote <= 0 && s.error == 0) s.error = static_cast<DWORD>(-1);
        at += static_cast<size_t>(std::max<LONG>(wrote, 0));
    }
    s.bytes.clear();
    return s.error;
}

// The file gets the bytes in blocks larger than the control's pieces.
constexpr size_t SinkBlock = 64 * 1024;

DWORD CALLBACK EncodedCallback(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto* s = reinterpret_cast<EncodedSink*>(cookie);
    EncodeUtf16Piece(s->encoder, std::string_view(reinterpret_cast<char*>(buffer), static_cast<size_t>(count)),
                     s->bytes);
    *done = count;
    BusyTick(static_cast<uint64_t>(count) / 2);   // the save's progress counts characters
    // Below a full block the bytes just wait here; StreamTextOut hands over what is left after the
    // last piece.
    return s->bytes.size() >= SinkBlock ? Hand(*s) : s->error;
}
}  // namespace

void StreamTextOut(EDITSTREAM& sink, TextEncoding encoding) {
    if (!IsUnicodeEncoding(encoding)) {
        SendMessageA(EditorControl, EM_STREAMOUT, SF_TEXT, reinterpret_cast<LPARAM>(&sink));
        return;
    }
    EncodedSink s{&sink, {}, {}, 0};
    s.encoder.encoding = encoding;
    // The room above a block is for the piece that carries the buffer past it, so that it seldom
    // has to grow.
    s.bytes.reserve(SinkBlock + 16 * 1024);
    EDITSTREAM outer{reinterpret_cast<DWORD_PTR>(&s), 0, EncodedCallback};
    StreamWideTextOut(outer);
    // After a failure nothing more is written, neither the encoder's ending nor the bytes still
    // waiting.
    if (s.error == 0 && outer.dwError == 0) {
        EncodeUtf16End(s.encoder, s.bytes);   // an empty text still gets its mark
        Hand(s);
    }
    // Read only after the last Hand, which can fail too. The sink's own error goes before the one
    // the control reports.
    sink.dwError = s.error ? s.error : outer.dwError;
}

void StreamWideTextOut(EDITSTREAM& sink) {
    SendMessageA(EditorControl, EM_STREAMOUT, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&sink));
}

// Gives in memory what StreamTextOut would send to a sink, for text already taken out of the
// control in UTF-16.
std::string FileBytesOfWideText(std::string_view utf16le, TextEncoding encoding) {
    std::string bytes;
    if (IsUnicodeEncoding(encoding)) {
        Utf16Encoder encoder;
        encoder.encoding = encoding;
        EncodeUtf16Piece(encoder, utf16le, bytes);
        EncodeUtf16End(encoder, bytes);
        return bytes;
    }
    // The control's own plain-text stream converts with the code page's defaults.
    const auto* wide = reinterpret_cast<const wchar_t*>(utf16le.data());
    // An odd byte at the end is dropped: 7 bytes make 3 units.
    const int units = static_cast<int>(utf16le.size() / 2);
    if (units == 0) return bytes;
    // With flags of 0 the code page's best-fit characters are allowed, unlike in AnsiFromWide, so
    // the two can give different bytes for the same text.
    int n = WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
    bytes.resize(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide, units, bytes.data(), n, nullptr, nullptr);
    return bytes;
}
