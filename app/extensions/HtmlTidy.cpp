// THtmlTidy over HTML Tidy's C interface, declared here as far as the binding uses it.
#include "app/extensions/HtmlTidy.h"

#include "app/settings/Options.h"
#include "base/DynamicLibrary.h"
#include "base/Exception.h"
#include "base/FileAccess.h"

#include <cstdlib>
#include <mutex>

// The C interface: opaque handles, int-sized enumerations and Bool (0 no, 1 yes). On 32-bit Windows
// the functions are __stdcall; on x64 and elsewhere there is one calling convention. Not in the
// anonymous namespace: THtmlTidy::TImpl, a class with linkage, holds the sink and the table.
#if defined(_WIN32) && !defined(_WIN64)
#define TIDY_CALLCONV __stdcall
#else
#define TIDY_CALLCONV
#endif
using TidyDoc = void*;
using TidyOption = void*;
using TidyBool = int;
// An output sink: its data and the function that takes one byte.
struct TidyOutputSink {
    // Handed back unchanged as the first argument of PutByte.
    void* SinkData;
    void(TIDY_CALLCONV* PutByte)(void* sinkData, unsigned char byte);
};
using TidyMessage = void*;
using TidyMessageCallback = TidyBool(TIDY_CALLCONV*)(TidyMessage);

// Function table of the library, null until Loaded fills it. The compiler cannot compare these
// signatures with the library's, so a wrong parameter type or calling convention shows up only at
// run time.
struct TTidyApi {
    TidyDoc(TIDY_CALLCONV* Create)() = nullptr;
    void(TIDY_CALLCONV* Release)(TidyDoc) = nullptr;
    void(TIDY_CALLCONV* SetAppData)(TidyDoc, void*) = nullptr;
    void*(TIDY_CALLCONV* GetAppData)(TidyDoc) = nullptr;
    TidyOption(TIDY_CALLCONV* GetOptionByName)(TidyDoc, const char*) = nullptr;
    int(TIDY_CALLCONV* OptGetId)(TidyOption) = nullptr;
    TidyBool(TIDY_CALLCONV* OptParseValue)(TidyDoc, const char*, const char*) = nullptr;
    // The value is an unsigned long, which has 32 bits on Windows and 64 on most other 64-bit
    // systems.
    TidyBool(TIDY_CALLCONV* OptSetInt)(TidyDoc, int, unsigned long) = nullptr;
    TidyBool(TIDY_CALLCONV* OptGetBool)(TidyDoc, int) = nullptr;
    TidyBool(TIDY_CALLCONV* SetMessageCallback)(TidyDoc, TidyMessageCallback) = nullptr;
    TidyDoc(TIDY_CALLCONV* GetMessageDoc)(TidyMessage) = nullptr;
    int(TIDY_CALLCONV* GetMessageLevel)(TidyMessage) = nullptr;
    int(TIDY_CALLCONV* GetMessageLine)(TidyMessage) = nullptr;
    int(TIDY_CALLCONV* GetMessageColumn)(TidyMessage) = nullptr;
    const char*(TIDY_CALLCONV* GetMessage)(TidyMessage) = nullptr;
    int(TIDY_CALLCONV* SetErrorSink)(TidyDoc, TidyOutputSink*) = nullptr;
    int(TIDY_CALLCONV* ParseString)(TidyDoc, const char*) = nullptr;
    int(TIDY_CALLCONV* CleanAndRepair)(TidyDoc) = nullptr;
    // The last argument works both ways: the buffer's size goes in, the length written or needed
    // comes out.
    int(TIDY_CALLCONV* SaveString)(TidyDoc, char*, unsigned*) = nullptr;
    unsigned(TIDY_CALLCONV* ErrorCount)(TidyDoc) = nullptr;
    const char*(TIDY_CALLCONV* LibraryVersion)() = nullptr;
};

namespace {

// Keeps the library together with the pointers into it, so that both are dropped at once.
struct TLoaded {
    std::unique_ptr<DynamicLibrary> Library;
    TTidyApi Api;
};

// Guards the folder, loaded and tried. The mutex is not recursive, so code that holds it must not
// call Loaded.
std::mutex& LoadLock()
{
    static std::mutex lock;
    return lock;
}

// Empty stands for the program's own folder. Read and written only under LoadLock.
String& TidyFolder()
{
    static String folder;
    return folder;
}

// Set only once the whole table is filled, so a non-null value means complete.
std::unique_ptr<TLoaded> loaded;
// Remembers a failed attempt too, so that a missing library is not looked for on each call.
// SetTidyFolder clears it.
bool tried = false;

// The library stays loaded once found: Tidy keeps no state between documents.
TLoaded* Loaded()
{
    std::lock_guard<std::mutex> guard(LoadLock());
    if (loaded || tried)
        return loaded.get();
    // Set before the attempt, so that every early return below counts as tried.
    tried = true;
    // Built up in a local, which frees a half-filled table on any way out.
    auto result = std::make_unique<TLoaded>();
    try {
        const String folder = TidyFolder().empty() ? ProgramFolder() : TidyFolder();
        try {
            result->Library = std::make_unique<DynamicLibrary>(folder, TidyLibraryName);
        } catch (const EDLLLoadError&) {
#ifdef _WIN32
            return nullptr; // only the program's folder, never the search path
#else
            // If this second attempt throws as well, the exception leaves the inner handler and is
            // caught by the outer one.
            result->Library = std::make_unique<DynamicLibrary>(String(), TidyLibraryName);
#endif
        }
        const DynamicLibrary& lib = *result->Library;
        TTidyApi& api = result->Api;
        // Taking the type from the member keeps each cast in step with its declaration in
        // TTidyApi.
        api.Create = lib.ProcAs<decltype(api.Create)>("tidyCreate");
        api.Release = lib.ProcAs<decltype(api.Release)>("tidyRelease");
        api.SetAppData = lib.ProcAs<decltype(api.SetAppData)>("tidySetAppData");
        api.GetAppData = lib.ProcAs<decltype(api.GetAppData)>("tidyGetAppData");
        api.GetOptionByName = lib.ProcAs<decltype(api.GetOptionByName)>("tidyGetOptionByName");
        api.OptGetId = lib.ProcAs<decltype(api.OptGetId)>("tidyOptGetId");
        api.OptParseValue = lib.ProcAs<decltype(api.OptParseValue)>("tidyOptParseValue");
        api.OptSetInt = lib.ProcAs<decltype(api.OptSetInt)>("tidyOptSetInt");
        api.OptGetBool = lib.ProcAs<decltype(api.OptGetBool)>("tidyOptGetBool");
        api.SetMessageCallback = lib.ProcAs<decltype(api.SetMessageCallback)>("tidySetMessageCallback");
        api.GetMessageDoc = lib.ProcAs<decltype(api.GetMessageDoc)>("tidyGetMessageDoc");
        api.GetMessageLevel = lib.ProcAs<decltype(api.GetMessageLevel)>("tidyGetMessageLevel");
        api.GetMessageLine = lib.ProcAs<decltype(api.GetMessageLine)>("tidyGetMessageLine");
        api.GetMessageColumn = lib.ProcAs<decltype(api.GetMessageColumn)>("tidyGetMessageColumn");
        api.GetMessage = lib.ProcAs<decltype(api.GetMessage)>("tidyGetMessage");
        api.SetErrorSink = lib.ProcAs<decltype(api.SetErrorSink)>("tidySetErrorSink");
        api.ParseString = lib.ProcAs<decltype(api.ParseString)>("tidyParseString");
        api.CleanAndRepair = lib.ProcAs<decltype(api.CleanAndRepair)>("tidyCleanAndRepair");
        api.SaveString = lib.ProcAs<decltype(api.SaveString)>("tidySaveString");
        api.ErrorCount = lib.ProcAs<decltype(api.ErrorCount)>("tidyErrorCount");
        api.LibraryVersion = lib.ProcAs<decltype(api.LibraryVersion)>("tidyLibraryVersion");
    } catch (const EDLLLoadError&) {
        return nullptr;
    }
    loaded = std::move(result);
    return loaded.get();
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

} // namespace

// Only forgets the old library; the new folder is tried at the next call of Loaded. Setting the
// same folder again keeps the loaded library, and also a remembered failure.
void SetTidyFolder(const String& folder)
{
    std::lock_guard<std::mutex> guard(LoadLock());
    if (TidyFolder() == folder)
        return;
    TidyFolder() = folder;
    loaded.reset();
    tried = false;
}

// Not a mere query: the first call loads the library.
bool TidyLibraryAvailable() { return Loaded() != nullptr; }

// Translates the settings into Tidy's option names and text values without touching the library,
// so it works without Tidy too. SetOptions applies the list in this order.
std::vector<TTidyOption> TidyOptionsOf(const THTMLOptions& o)
{
    std::vector<TTidyOption> list;
    const auto flag = [&list](const char* name, bool value) { list.push_back({name, YesNo(value), false}); };
    const auto number = [&list](const char* name, int64_t value) { list.push_back({name, std::to_string(value), false}); };
    flag("clean", o.ReplaceTagsByStyles);
    flag("drop-empty-paras", o.DiscardEmptyParaTags);
    flag("word-2000", o.SourceDocIsWord2000);
    flag("fix-bad-comments", o.FixBadComments);
    flag("fix-backslash", o.ReplaceSlashInURLs);
    flag("logical-emphasis", o.ReplaceIbyEMandBbySTRONG);
    flag("replace-color", o.ReplaceColorValues);
    flag("show-warnings", o.ShowWarnings);
    flag("indent-attributes", o.IndentAttrs);
    // One signed product carries two settings: its size is the indent width, its sign the mode.
    // With 2 spaces, a level of -1 gives -2, so width 2 and "yes"; 1 gives width 2 and "auto"; 0
    // gives "no". The factor is widened before multiplying, so the product is formed in 64 bits.
    const int64_t indent = static_cast<int64_t>(o.IndentBlockLevelTags) * o.IndentSpaces;
    number("indent-spaces", indent < 0 ? -indent : indent);
    list.push_back({"indent", indent < 0 ? "yes" : indent == 0 ? "no" : "auto", false});
    flag("wrap-attributes", o.WrapAttrValues);
    flag("wrap-script-literals", o.WrapStringLiteralsInScriptAttrs);
    flag("wrap-asp", o.WrapLinesInASPElements);
    flag("wrap-jste", o.WrapLinesInJSTEElements);
    flag("wrap-php", o.WrapLinesInPHPInstructions);
    flag("break-before-br", o.BreakBeforeBR);
    flag("literal-attributes", o.LiteralAttrs);
    number("wrap", o.WrapMargin);
    flag("uppercase-tags", o.UppercaseTags);
    flag("uppercase-attributes", o.UppercaseAttrs);
    number("tab-size", o.LayoutTabSize);
    flag("wrap-sections", o.LayoutWrapSection);
    flag("preserve-entities", o.PreserveEntities);
    flag("numeric-entities", o.OutputNumCharEntities);
    flag("quote-marks", o.OutputQuoteCharAsEntity);
    flag("quote-nbsp", o.OutputNonBreakingSpaceAsEntity);
    flag("quote-ampersand", o.OutputAbandonedAMPasEntity);
    flag("ascii-chars", o.AsciiChars);
    flag("omit-optional-tags", o.SuppressOptionalEndTags);
    flag("enclose-block-text", o.EncloseTextInBlocksWithinP);
    flag("tidy-mark", o.AddTidyMetaElement);
    flag("enclose-text", o.EncloseTextInBODYwithinP);
    // Any value other than 0 keeps the last one.
    list.push_back({"repeated-attributes", o.DuplicateAttributes == 0 ? "keep-first" : "keep-last", false});
    flag("drop-proprietary-attributes", o.DropProprietaryAttrs);
    flag("fix-uri", o.FixURI);
    flag("join-styles", o.JoinStyles);
    flag("join-classes", o.JoinClasses);
    flag("ncr", o.NCR);
    // The only entry marked as a number. Tidy reads a doctype given as text as a mode name or
    // identifier, so the numeric mode has to go through OptSetInt.
    list.push_back({"doctype", std::to_string(o.MarkupDocType), true});
    flag("show-body-only", o.MarkupBodyOnly);
    flag("hide-comments", o.MarkupHideComments);
    flag("indent-cdata", o.MarkupIndentCData);
    flag("escape-cdata", o.MarkupEscapeCData);
    flag("bare", o.MarkupMakeBare);
    flag("input-xml", o.InputIsXML);
    flag("add-xml-decl", o.AddXMLDecl);
    flag("assume-xml-procins", o.AssumeXMLProcessing);
    flag("add-xml-space", o.AddxmlspaceAttr);
    // Exactly one output format is switched on; an unknown value falls back to HTML.
    switch (o.OutputType) {
    case 1: flag("output-xhtml", true); break;
    case 2: flag("output-xml", true); break;
    default: flag("output-html", true); break; // 0 and 3
    }
    // An empty tag list is left out, so Tidy's own setting stays.
    const auto tags = [&list](const char* name, const String& value) {
        if (!value.empty())
            list.push_back({name, StringToUtf8(value), false});
    };
    tags("new-blocklevel-tags", o.NewBlockLevelTags);
    tags("new-empty-tags", o.NewEmptyTags);
    tags("new-inline-tags", o.NewInlineTags);
    tags("new-pre-tags", o.NewPreTags);
    // Text passes to and from Tidy as UTF-8 whatever the document's own encoding, matching what
    // Parse takes.
    for (const char* name : {"char-encoding", "input-encoding", "output-encoding"})
        list.push_back({name, "utf8", false});
    return list;
}

struct THtmlTidy::TImpl {
    const TTidyApi* Api = nullptr;
    // Null until the constructor has created it; the destructor releases only a non-null handle.
    TidyDoc Doc = nullptr;
    // Tidy's own report text and summaries (the reports come through Report) go nowhere.
    TidyOutputSink Discard{nullptr, [](void*, unsigned char) {}};

    // One report: its level, place and the message text alone (without Tidy's position prefix).
    static TidyBool TIDY_CALLCONV Report(TidyMessage message)
    {
        // No exception may cross back into the library.
        try {
            // The library passes nothing but the message, so the table is fetched again. This
            // takes LoadLock, and therefore nobody may run Parse while holding it.
            const TLoaded* loaded = Loaded();
            if (!loaded)
                return 0;
            const TTidyApi& api = loaded->Api;
            // The way back to the object: from the message to its document, then to the pointer
            // stored there by the constructor.
            auto* self = static_cast<THtmlTidy*>(api.GetAppData(api.GetMessageDoc(message)));
            if (self && self->OnMessage) {
                const char* text = api.GetMessage(message);
                String line = Utf8ToString(text ? text : "");
                // Strips all line ends at the tail, so "text\r\n" arrives as "text".
                while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r'))
                    line.pop_back();
                // Runs inside Tidy's own call, while Parse has not yet returned.
                self->OnMessage(api.GetMessageLevel(message), api.GetMessageLine(message), api.GetMessageColumn(message), line);
            }
        } catch (...) {
            // A callback of the library: this one report line is lost, the check goes on.
        }
        return 0; // nothing goes to Tidy's own error output
    }
};

// Throws when the library or a document cannot be had, so a constructed object always has both Api
// and Doc. No document exists at either throw, so nothing is left to release.
THtmlTidy::THtmlTidy() : FImpl(std::make_unique<TImpl>())
{
    const TLoaded* loaded = Loaded();
    if (!loaded)
        throw Exception(String(TidyLibraryName) + u" をロードできません");
    // Points into the shared table rather than copying it, so it depends on loaded staying in
    // place.
    FImpl->Api = &loaded->Api;
    FImpl->Doc = FImpl->Api->Create();
    if (!FImpl->Doc)
        throw Exception(u"HTML Tidy");
    // Tidy now holds this object's address, so the object must stay where it is. It has to be
    // stored as a THtmlTidy pointer, because Report casts it back to that type.
    FImpl->Api->SetAppData(FImpl->Doc, this);
    FImpl->Api->SetMessageCallback(FImpl->Doc, &TImpl::Report);
    // Discard lives in FImpl and so exists as long as the document does.
    FImpl->Api->SetErrorSink(FImpl->Doc, &FImpl->Discard);
}

THtmlTidy::~THtmlTidy()
{
    // The document goes first; FImpl with the sink is destroyed only after this body.
    if (FImpl->Doc)
        FImpl->Api->Release(FImpl->Doc);
}

// Applies as many options as it can: a refused value makes the result false but does not stop the
// rest, and a name this Tidy does not know is no failure.
bool THtmlTidy::SetOptions(const std::vector<TTidyOption>& options)
{
    const TTidyApi& api = *FImpl->Api;
    bool ok = true;
    for (const TTidyOption& option : options) {
        TidyOption found = api.GetOptionByName(FImpl->Doc, option.Name.c_str());
        if (!found)
            continue; // not in this build of Tidy: its default stays
        if (option.ByNumber)
            ok = api.OptSetInt(FImpl->Doc, api.OptGetId(found), std::strtoul(option.Value.c_str(), nullptr, 10)) != 0 && ok;
        else
            ok = api.OptParseValue(FImpl->Doc, option.Name.c_str(), option.Value.c_str()) != 0 && ok;
    }
    return ok;
}

bool THtmlTidy::AddXmlDecl() const
{
    const TTidyApi& api = *FImpl->Api;
    TidyOption option = api.GetOptionByName(FImpl->Doc, "add-xml-decl");
    // Asks the document for the value in force; an option unknown to this Tidy counts as off.
    return option && api.OptGetBool(FImpl->Doc, api.OptGetId(option)) != 0;
}

bool THtmlTidy::Parse(const std::string& utf8)
{
    const TTidyApi& api = *FImpl->Api;
    // Only a negative status is a failure. Tidy returns 1 for warnings and 2 for errors, and both
    // go on to the repair step. The text is passed as a C string, so it ends at the first zero
    // byte.
    if (api.ParseString(FImpl->Doc, utf8.c_str()) < 0)
        return false;
    return api.CleanAndRepair(FImpl->Doc) >= 0;
}

// Has three outcomes: false when Tidy failed, true with empty output when the document has errors,
// and true with the formatted text. A caller must look at ErrorCount before replacing its text
// with an empty output.
bool THtmlTidy::Format(const std::string& utf8, std::string& output)
{
    output.clear();
    if (!Parse(utf8))
        return false;
    if (ErrorCount() > 0)
        return true;
    const TTidyApi& api = *FImpl->Api;
    // A first guess of one and a half times the input plus 4096, enough for most added
    // indentation: 10,000 bytes give 19,096.
    std::string buffer(utf8.size() + utf8.size() / 2 + 4096, '\0');
    auto length = static_cast<unsigned>(buffer.size());
    int status = api.SaveString(FImpl->Doc, buffer.data(), &length);
    if (length > buffer.size()) {
        // Too small: Tidy said how much it needs.
        buffer.assign(length, '\0');
        status = api.SaveString(FImpl->Doc, buffer.data(), &length);
    }
    // Also refuses a second attempt that still asks for more room, since the resize below would
    // then pass off padding as text.
    if (status < 0 || length > buffer.size())
        return false;
    // Cuts off the unused zero bytes after the written text.
    buffer.resize(length);
    output = std::move(buffer);
    return true;
}

// True means that Tidy ran, not that the document is free of errors; those are found through
// OnMessage and ErrorCount.
bool THtmlTidy::Check(const std::string& utf8) { return Parse(utf8); }

int32_t THtmlTidy::ErrorCount() const { return static_cast<int32_t>(FImpl->Api->ErrorCount(FImpl->Doc)); }

String THtmlTidy::Version()
{
    const TLoaded* loaded = Loaded();
    // Loads the library if need be, and gives an empty string when there is none.
    return loaded ? Utf8ToString(loaded->Api.LibraryVersion()) : String();
}
