#include "core/files/long_process.h"

#include <gtest/gtest.h>

#include "core/files/paths.h"
#include "core/files/safe_file.h"
#include "testsupport/temp_dir_test.h"

namespace k2210 {
namespace {

struct Listener : ILongProcessListener {
    void OnProgress() override {
        ++calls;
        if (cancel_at && calls == cancel_at) cancel = true;
    }
    int calls = 0;
    int cancel_at = 0;
};

class LongProcessTest : public testsupport::TempDirTest {
protected:
    void TearDown() override {
        set_free_space_query(nullptr);
        TempDirTest::TearDown();
    }
};

TEST_F(LongProcessTest, CopierCopiesFilesAndFolders) {
    Put("src/f.bin", "12345");
    Put("src/proj/a", "aa");
    Put("src/proj/s/b", "bbb");
    Put("dst/f.bin.err", "left from an interrupted deletion");
    MakeDir("dst");
    const std::vector<std::wstring> names = {L"f.bin", L"missing", L"proj"};
    Listener l;
    Copier job(P(L"src"), P(L"dst"), &names, true, &l);
    ASSERT_EQ(job.Run(), NoError);
    EXPECT_EQ(Read("dst/f.bin"), "12345");
    EXPECT_EQ(Read("dst/proj/s/b"), "bbb");
    EXPECT_FALSE(Exists("dst/proj/error.qm7"));
    EXPECT_FALSE(Exists("dst/f.bin.err"));
    EXPECT_EQ(l.total, 10u);
    EXPECT_EQ(l.done, 10u);
    EXPECT_FALSE(job.error.IsSet());

    const std::vector<std::wstring> none = {L"x", L"y"};
    EXPECT_EQ(Copier(P(L"src"), P(L"dst"), &none, false, nullptr).Run(), Unknown);
    const std::vector<std::wstring> empty;
    EXPECT_EQ(Copier(P(L"src"), P(L"dst"), &empty, false, nullptr).Run(), Unknown);
    EXPECT_EQ(Copier(P(L"src"), P(L"dst"), nullptr, false, nullptr).Run(), Unknown);
}

TEST_F(LongProcessTest, CopierRefusesWhatDoesNotFit) {
    Put("src/a", "a");
    Put("src/huge", "");
    std::filesystem::resize_file(N("src/huge"), kFat32Limit + 1);
    MakeDir("dst");
    const std::vector<std::wstring> names = {L"a", L"huge"};
    EXPECT_EQ(Copier(P(L"src"), P(L"dst"), &names, true, nullptr).Run(), NoSpace);
    EXPECT_EQ(Read("dst/a"), "a");
    EXPECT_FALSE(Exists("dst/huge"));

    set_free_space_query([](const std::wstring&, std::uint64_t& free_bytes) {
        free_bytes = 10;
        return true;
    });
    const std::vector<std::wstring> one = {L"a"};
    EXPECT_EQ(Copier(P(L"src"), P(L"dst2"), &one, false, nullptr).Run(), NoSpace);
    EXPECT_FALSE(Exists("dst2"));
}

TEST_F(LongProcessTest, CancelledFolderCopyLeavesItsMarkerForTheNextListing) {
    Put("src/proj/a", "aa");
    Put("src/proj/b", "bb");
    MakeDir("dst");
    const std::vector<std::wstring> names = {L"proj"};
    Listener l;
    l.cancel_at = 1;  // the first progress call
    Copier job(P(L"src"), P(L"dst"), &names, false, &l);
    EXPECT_EQ(job.Run(), NoError);
    EXPECT_TRUE(Exists("dst/proj/error.qm7"));
    std::vector<FindData> list;
    ASSERT_EQ(list_dir_cleanup(list, P(L"dst"), L"*"), NoError);
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(Exists("dst/proj"));
}

TEST_F(LongProcessTest, CopierExNamesTheFailingStep) {
    Put("src/f", "new");
    Put("dst/f", "old");
    Put("dst/f.err/inside", "cannot be deleted as a file");
    CopierEx job({{P(L"src\\f"), P(L"dst\\f")}}, false, nullptr);
    EXPECT_EQ(job.Run(), Write);
    EXPECT_EQ(job.failure_text, P(L"src\\f") + L"\n" + P(L"dst\\f") + L"\nDelFileSafe");
    EXPECT_EQ(Read("dst/f"), "old");

    struct Refusing : CopierEx {
        using CopierEx::CopierEx;
        Ret OnCopyEnd(const std::wstring&, const std::wstring&) override { return Ret::Conversion; }
    } refusing({{P(L"src\\f"), P(L"dst2")}}, false, nullptr);
    EXPECT_EQ(refusing.Run(), Ret::Conversion);
    EXPECT_EQ(refusing.failure_text.substr(refusing.failure_text.rfind(L'\n') + 1), L"OnCopyEnd");
    EXPECT_EQ(Read("dst2"), "new");

    Put("src/dir/x", "x");
    CopierEx folders({{P(L"src\\dir"), P(L"out\\dir")}, {P(L"src\\missing"), P(L"out\\m")}}, false, nullptr);
    EXPECT_EQ(folders.Run(), NoError);
    EXPECT_EQ(Read("out/dir/x"), "x");
    EXPECT_TRUE(folders.failure_text.empty());
}

TEST_F(LongProcessTest, DeleterInOneOrTwoFolders) {
    Put("one/p/x", "x");
    Put("two/p/y", "yy");
    Put("two/f", "f");
    const std::vector<std::wstring> names = {L"p", L"f"};
    const std::wstring second = P(L"two");
    Listener l;
    Deleter only_second(nullptr, &second, &names, &l);
    EXPECT_EQ(only_second.Run(), NoError);
    EXPECT_TRUE(Exists("one/p/x"));
    EXPECT_FALSE(Exists("two/p"));
    EXPECT_FALSE(Exists("two/f"));
    EXPECT_EQ(l.total, 3u);
    EXPECT_EQ(l.done, 3u);
    const std::wstring empty;
    const std::wstring first = P(L"one");
    EXPECT_EQ(Deleter(&first, &empty, &names, nullptr).Run(), NoError);
    EXPECT_FALSE(Exists("one/p"));
}

TEST_F(LongProcessTest, Importers) {
    Put("in/proj/data", "d");
    Put("in/proj/export.json", "e");
    MakeDir("lib");
    std::vector<FindData> entries;
    ASSERT_EQ(list_dir(entries, P(L"in"), L"*"), NoError);
    const std::wstring export_file = L"export.json";
    EXPECT_EQ(Importer(P(L"in"), P(L"lib"), &export_file, &entries, nullptr).Run(), NoError);
    EXPECT_EQ(Read("lib/proj/data"), "d");
    EXPECT_FALSE(Exists("lib/proj/export.json"));
    EXPECT_FALSE(Exists("in/proj/export.json"));
    EXPECT_FALSE(Exists("lib/proj/error.qm7"));
    const std::vector<FindData> no_entries;
    EXPECT_EQ(Importer(P(L"in"), P(L"lib"), nullptr, &no_entries, nullptr).Run(), Unknown);

    Put("fin/a.cfg", "new a");
    Put("fin/a.cfg.import", "");
    Put("fout/a.cfg", "old a");
    const std::vector<std::wstring> names = {L"a.cfg"};
    Listener l;
    EXPECT_EQ(ImporterFiles(P(L"fin"), P(L"fout"), &names, &l).Run(), NoError);
    EXPECT_EQ(Read("fout/a.cfg"), "new a");
    EXPECT_FALSE(Exists("fin/a.cfg.import"));
    EXPECT_FALSE(Exists("fout/a.cfg.tmp"));
    EXPECT_EQ(l.done, 5u);
    const std::vector<std::wstring> missing = {L"zz"};
    EXPECT_EQ(ImporterFiles(P(L"fin"), P(L"fout"), &missing, nullptr).Run(), Write);
}

struct FakeConverter : Converter {
    FakeConverter(const std::wstring& s, const std::wstring& t, ILongProcessListener* l, Ret result, std::vector<std::wstring>* ran)
        : Converter(s, t, l), result(result), ran(ran) {}
    Ret Run() override {
        ran->push_back(file_name_of(source));
        if (listener) listener->AddDone(3);  // moves the counters part way
        return result;
    }
    std::uint64_t GetSize() override { return 10; }
    Ret result;
    std::vector<std::wstring>* ran;
};

struct FakeCreator : ConverterCreator {
    std::shared_ptr<Converter> Create(const std::wstring& s, const std::wstring& t, ILongProcessListener* l) override {
        return std::make_shared<FakeConverter>(s, t, l, file_name_of(s) == L"bad" ? Ret::Conversion : NoError, &ran);
    }
    std::vector<std::wstring> ran;
};

TEST_F(LongProcessTest, ConversionStopsAtTheFirstFailure) {
    auto creator = std::make_shared<FakeCreator>();
    Listener l;
    l.total = 5;
    k2210::Conversion job(P(L"a"), P(L"b"), {L"one", L"bad", L"three"}, creator, &l);
    EXPECT_EQ(job.Run(), Ret::Conversion);
    EXPECT_EQ(creator->ran, (std::vector<std::wstring>{L"one", L"bad"}));
    EXPECT_EQ(l.total, 35u);  // added to, not reset
    EXPECT_EQ(l.done, 13u);   // the first converter's share, then 3 of the second

    class Conversion ok(P(L"a"), P(L"b"), {L"x", L"y"}, creator, nullptr);
    EXPECT_EQ(ok.Run(), NoError);
}

}  // namespace
}  // namespace k2210
