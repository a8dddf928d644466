// The behaviour of the class library's core that the document code relies on: list errors and
// ownership, the string list, conversions, file names, checked streams and the message sink.
#include "classes.h"
#include "errorof.h"
#include "messagesink.h"
#include "streams.h"
#include "sysutils.h"
#include "testfile.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A list that owns heap ints and counts how many it freed, as the document lists do.
class OwningList : public TList {
public:
    explicit OwningList(int* freed) : Freed(freed) {}
    // Clearing has to happen here: once this destructor ends the object is a plain TList, and a
    // virtual call from the base destructor would no longer reach the override below.
    ~OwningList() override { Clear(); }
    void Clear() override
    {
        // Takes the front item each time, so index 0 stays valid until the list is empty. The int
        // is freed while its slot still holds the pointer.
        while (Count() > 0) {
            delete static_cast<int*>(Get(0));
            ++*Freed;
            TList::Delete(0);
        }
        TList::Clear();
    }
    int* Freed;
};

}  // namespace

TEST(List, IndexErrorsCarryTheIndex)
{
    TList list;
    // One item makes 0 the only valid index, and Insert is tried with 2, one past Count. Exchange
    // has to name the bad index 5, not the good 0.
    list.Add(&list);
    struct Case { const char* what; std::function<void()> f; const char* text; };
    const Case cases[] = {
        {"Get past end", [&] { list.Get(1); }, "List index out of bounds (1)"},
        {"Get negative", [&] { list.Get(-1); }, "List index out of bounds (-1)"},
        {"Delete past end", [&] { list.Delete(1); }, "List index out of bounds (1)"},
        {"Insert beyond Count", [&] { list.Insert(2, nullptr); }, "List index out of bounds (2)"},
        {"Exchange", [&] { list.Exchange(0, 5); }, "List index out of bounds (5)"},
        {"First of empty", [] { TList e; e.First(); }, "List index out of bounds (0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf<EListError>(c.f), c.text) << c.what;
    EXPECT_EQ(list.Count(), 1);
}

TEST(List, CapacityRefusesNegativeAndHugeWithoutAllocating)
{
    TList list;
    EXPECT_EQ(ErrorOf<EListError>([&] { list.SetCapacity(-1); }), "List capacity out of bounds (-1)");
    EXPECT_EQ(ErrorOf<EListError>([&] { list.SetCapacity(1 << 27); }),
              "List capacity out of bounds (134217728)");
    list.SetCapacity((1 << 27) - 1);   // the largest legal capacity; nothing is allocated for it
    EXPECT_EQ(list.Capacity(), (1 << 27) - 1);
    list.SetCapacity(0);
    // Zero was accepted for the empty list. With one item it is below Count, so the same call is
    // refused.
    list.Add(nullptr);
    EXPECT_EQ(ErrorOf<EListError>([&] { list.SetCapacity(0); }), "List capacity out of bounds (0)");
}

TEST(List, InsertRemoveIndexOfAndExchangeKeepOrder)
{
    int a, b, c;
    TList list;
    list.Add(&a);
    list.Add(&c);
    // The order goes from a, c to a, b, c here, to c, b, a after the exchange, and to c, a once b
    // is removed from index 1.
    list.Insert(1, &b);
    EXPECT_EQ(list.IndexOf(&b), 1);
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    list.Exchange(0, 2);
    EXPECT_EQ(list.First(), &c);
    EXPECT_EQ(list.Items(2), &a);
    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.Remove(&b), -1);
    EXPECT_EQ(list.Count(), 2);
}

TEST(List, ClearDispatchesToTheDerivedListAndItsDestructorFreesItems)
{
    int freed = 0;
    {
        OwningList list(&freed);
        list.Add(new int(1));
        list.Add(new int(2));
        TList& base = list;
        base.Clear();   // virtual: the derived list frees its items
        EXPECT_EQ(freed, 2);
        list.Add(new int(3));
    }
    EXPECT_EQ(freed, 3);   // the derived destructor ran its own clearing (ASan reports leaks)
}

TEST(StringList, ObjectsTravelWithTheirStrings)
{
    TStringList list;
    int x;
    list.AddObject("Alpha", &x);
    list.AddObject("beta", intptr_t(42));
    list.Add("Gamma");
    // Lookup ignores case but compares whole strings, so ALPHA finds Alpha at 0 while the prefix
    // alph gives -1.
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("Beta"), 1);
    EXPECT_EQ(list.IndexOf("delta"), -1);
    EXPECT_EQ(list.IndexOf("alph"), -1);

    list.SetString(0, "Renamed");   // keeps the object
    EXPECT_EQ(list.Objects(0), &x);

    list.Exchange(0, 1);
    EXPECT_EQ(list.Strings(0), "beta");
    EXPECT_EQ(list.ObjectInt(0), 42);
    EXPECT_EQ(list.Strings(1), "Renamed");
    EXPECT_EQ(list.Objects(1), &x);

    // The rows are now beta with 42, Renamed with &x and Gamma without an object. Strings and
    // objects move up together, which leaves Gamma and its null object at index 1.
    list.Delete(0);
    EXPECT_EQ(list.Strings(0), "Renamed");
    EXPECT_EQ(list.Objects(1), nullptr);
    EXPECT_EQ(ErrorOf<EListError>([&] { list.Strings(2); }), "List index out of bounds (2)");
    EXPECT_EQ(ErrorOf<EListError>([&] { list.Exchange(-1, 0); }), "List index out of bounds (-1)");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(Strings, ConversionsAndTheirErrors)
{
    EXPECT_EQ(IntToStr(-2147483648LL), "-2147483648");
    struct Good { const char* text; int32_t value; };
    for (const Good& g : {Good{"0", 0}, Good{"-17", -17}, Good{"+5", 5}, Good{"2147483647", 2147483647},
                          Good{"-2147483648", INT32_MIN}, Good{"$FF", 255}, Good{"0x10", 16}})
        EXPECT_EQ(StrToInt(g.text), g.value) << g.text;
    // Each text fails as a whole: trailing characters, a sign or $ without digits, and values one
    // outside the 32-bit range. StrToIntDef gives its default for the same texts instead of
    // raising.
    for (const char* bad : {"", "-", "12a", "2147483648", "-2147483649", "1.5", "$", "abc"}) {
        EXPECT_EQ(ErrorOf<EConvertError>([&] { StrToInt(bad); }),
                  std::string("'") + bad + "' is not a valid integer value") << bad;
        EXPECT_EQ(StrToIntDef(bad, -7), -7) << bad;
    }
    EXPECT_EQ(Format("%d of %i", 3, -4), "3 of -4");
    EXPECT_EQ(UpperCase("MapHead.ck5"), "MAPHEAD.CK5");
    EXPECT_EQ(LowerCase("EDITMAPS.CK4"), "editmaps.ck4");
    // Positions count from 1: the first ck starts at the eighth character, and the later one at 11
    // is ignored. 0 means not found, also for an empty search text.
    EXPECT_EQ(Pos("ck", "mapheadck4ck"), 8);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_TRUE(SameText("Keen", "kEEN"));
    EXPECT_FALSE(SameText("Keen", "Keen4"));
}

TEST(Strings, CharAtIsRangeChecked)
{
    EXPECT_EQ(CharAt("abc", 1), 'a');
    EXPECT_EQ(CharAt("abc", 3), 'c');
    // The index counts from 1, so 0 is already outside, as is 4, one past the three characters.
    for (int bad : {0, 4, -1})
        EXPECT_EQ(ErrorOf<ERangeError>([&] { CharAt("abc", bad); }), "Range check error") << bad;
}

TEST(Strings, OneHandlerCatchesBothPlainForms)
{
    // Catching by reference keeps the thrown type, so dynamic_cast can still tell a code error
    // from the others while one handler reads Message from both.
    auto caught = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return std::string(dynamic_cast<const ECodeError*>(&e) ? "code " : "text ") + e.Message;
        }
        return std::string("none");
    };
    EXPECT_EQ(caught([] { throw ETextError("Bad format!"); }), "text Bad format!");
    EXPECT_EQ(caught([] { throw ECodeError(1400); }), "code 1400");
    EXPECT_EQ(caught([] { throw EReadError("Unterminated string!"); }), "text Unterminated string!");
}

TEST(FileNames, SplitAtTheLastSeparator)
{
    struct Case { const char* name; const char* path; const char* file; const char* ext; };
    // In each case path and file joined give the name back. A colon ends the path as a backslash
    // does, and a dot before the last separator starts no extension.
    const Case cases[] = {
        {"C:\\Keen\\MAPHEAD.CK4", "C:\\Keen\\", "MAPHEAD.CK4", ".CK4"},
        {"C:tesmar.ini", "C:", "tesmar.ini", ".ini"},
        {"a.b\\noext", "a.b\\", "noext", ""},
        {"archive.tar.gz", "", "archive.tar.gz", ".gz"},
        {"dir\\", "dir\\", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
    // The dot in the folder a.b is left alone; a name without an extension gets the new one
    // appended.
    EXPECT_EQ(ChangeFileExt("a.b\\level.kdp", ".bak"), "a.b\\level.bak");
    EXPECT_EQ(ChangeFileExt("a.b\\level", ".bak"), "a.b\\level.bak");
}

TEST(FileNames, FileExistsOnlyForFiles)
{
    TestFile f("exists");
    EXPECT_TRUE(FileExists(f.Name));
    EXPECT_FALSE(FileExists(f.Name + ".missing"));
    EXPECT_FALSE(FileExists("."));
    EXPECT_FALSE(FileExists(""));
}

TEST(Streams, FieldsAreLittleEndianAndShortReadsRaise)
{
    TestFile f("fields");
    WriteU8(f.F, 0x12);
    WriteU16(f.F, 0x3456);
    WriteU32(f.F, 0x789ABCDEu);
    WriteI32(f.F, -2);
    // Low byte first: 0x3456 is stored as 56 34, and -2 as FE FF FF FF. The four fields take 1 + 2
    // + 4 + 4 = 11 bytes.
    EXPECT_EQ(f.Bytes(), (std::vector<uint8_t>{0x12, 0x56, 0x34, 0xDE, 0xBC, 0x9A, 0x78, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(ReadU8(f.F), 0x12);
    EXPECT_EQ(ReadU16(f.F), 0x3456);
    EXPECT_EQ(BytesLeft(f.F), 8);
    EXPECT_EQ(ReadU32(f.F), 0x789ABCDEu);
    EXPECT_EQ(ReadI32(f.F), -2);
    EXPECT_EQ(ErrorOf<EReadError>([&] { ReadU8(f.F); }), "Stream read error");
    // Seeking also clears the end-of-file state left by the failed read.
    std::fseek(f.F, 8, SEEK_SET);
    EXPECT_EQ(ErrorOf<EReadError>([&] { ReadU32(f.F); }), "Stream read error");   // 3 bytes left
}

TEST(Streams, CheckCountRefusesWhatTheFileCannotHold)
{
    TestFile f(std::vector<uint8_t>(20, 0), "count");
    std::fseek(f.F, 4, SEEK_SET);
    EXPECT_NO_THROW(CheckCount(f.F, 2, 8));   // 16 bytes of the 16 left
    // 3 * 8 = 24 exceeds the 16 bytes left. The count in the next check is so large that its
    // product with 8 does not fit 64 bits, and it must be refused too.
    EXPECT_EQ(ErrorOf<EReadError>([&] { CheckCount(f.F, 3, 8); }), "Stream read error");
    EXPECT_EQ(ErrorOf<EReadError>([&] { CheckCount(f.F, UINT64_MAX / 2, 8); }), "Stream read error");
    EXPECT_EQ(f.Position(), 4);   // the check keeps the position
}

TEST(Streams, FailedWriteRaises)
{
    TestFile f(std::vector<uint8_t>{1, 2, 3}, "readonly");
    FILE* ro = std::fopen(f.Name.c_str(), "rb");
    ASSERT_NE(ro, nullptr);
    EXPECT_EQ(ErrorOf<EWriteError>([&] { WriteU32(ro, 1); }), "Stream write error");
    std::fclose(ro);
}

TEST(MessageSink, RecordingSinkCatchesAndRestores)
{
    TMessageSink* before = GetMessageSink();
    {
        TRecordingSink outer;
        {
            TRecordingSink inner;
            // AskUser returns the current sink's Answer; outer never sets its own and gets false.
            inner.Answer = true;
            NotifyUser("Cannot open tile image!");
            EXPECT_TRUE(AskUser("Do you want to replace existing files?", "Warning!"));
            EXPECT_EQ(inner.Messages, std::vector<std::string>{"Cannot open tile image!"});
            EXPECT_EQ(inner.Questions, std::vector<std::string>{"Warning!: Do you want to replace existing files?"});
        }
        // Each sink puts back the one it replaced, so sinks have to end in reverse order of
        // creation, which the nested blocks ensure.
        EXPECT_EQ(GetMessageSink(), &outer);
        EXPECT_FALSE(AskUser("q", "c"));
        EXPECT_TRUE(outer.Messages.empty());
    }
    EXPECT_EQ(GetMessageSink(), before);
}
