// The files an input names are read only from its folder: links that stay
// inside are followed, a link chain too long to resolve by name and a link
// swapped while the file is opened lead nowhere else, and for random trees
// of folders, files and links nothing outside is ever opened, by the
// kernel's resolution and by hand alike.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/convert/convert_fixture.h"
#include "tools/plom/convert/import/ConfinedIoSystem.h"
#include "tools/plom/convert/import/ConfinedOpen_posix.h"
#include "tools/plom/output/FileId.h"

namespace {

using namespace convert_test;
using convert::TConfinedOutcome;
using convert::TResolver;

const TResolver Resolvers[] = {TResolver::Kernel, TResolver::ByHand};

// A triangle in a glTF buffer; x is its first corner's x.
std::string TriangleBuffer(float x) {
    std::string b;
    for (float c : {x, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) Append(b, c);
    return b;
}

std::string GltfWithBuffer(const std::string& uri) {
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
           R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
           R"("buffers":[{"byteLength":36,"uri":")" + uri + R"("}],)"
           R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36}],)"
           R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
           R"("min":[0,0,0],"max":[1,1,1]}]})";
}

// The folder of a test, made afresh and removed with the holder: by rm,
// which walks by descriptors, since the link chains' folders lie deeper
// than a name can reach.
class TFreshFolder {
public:
    explicit TFreshFolder(const std::string& name) : path_(PathOf(name)) {
        Remove();
        mkdir(path_.c_str(), 0755);
    }
    ~TFreshFolder() { Remove(); }
    TFreshFolder(const TFreshFolder&) = delete;
    TFreshFolder& operator=(const TFreshFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    void Remove() const { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string path_;
};

// What reference opens to beneath folder, by resolver: the outcome, and the
// file's bytes when it opened.
TConfinedOutcome OpenedBytes(const std::string& folder, const std::string& reference, TResolver resolver,
                             std::string& bytes, plomoutput::TFileId* id = nullptr) {
    const int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    int fd = -1;
    std::string reason;
    const TConfinedOutcome outcome = convert::OpenBeneath(dir, reference, resolver, fd, reason);
    close(dir);
    bytes.clear();
    if (outcome != TConfinedOutcome::Opened) return outcome;
    struct stat st;
    fstat(fd, &st);
    if (id) *id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, size_t(n));
    close(fd);
    return outcome;
}

// In folder: a chain of links whose resolution by name passes PATH_MAX
// (realpath gives up with ENAMETOOLONG) though each link is short: "p" goes
// 16 folders of 250-byte names down, then the link climbs back up
// (climb "../" steps) to name.
void LongChain(const std::string& folder, const std::string& link, int climb, const std::string& name) {
    const std::string n(250, 'n');
    const int at = open(folder.c_str(), O_PATH | O_DIRECTORY);
    int dir = dup(at);
    for (int i = 0; i < 17; ++i) {
        mkdirat(dir, n.c_str(), 0755);
        const int next = openat(dir, n.c_str(), O_PATH | O_DIRECTORY);
        close(dir);
        dir = next;
    }
    close(dir);
    std::string deep = n;
    for (int i = 1; i < 16; ++i) deep += "/" + n;
    symlinkat(deep.c_str(), at, "p");
    std::string target = "p/" + n + "/";
    for (int i = 0; i < climb; ++i) target += "../";
    symlinkat((target + name).c_str(), at, link.c_str());
    close(at);
}

TEST(ConfinedRead, EachKindOfReferenceOpensOnlyInsideTheFolder) {
    const TFreshFolder fresh("tree");
    const std::string top = fresh.Path(), model = top + "/model";
    mkdir(model.c_str(), 0755);
    mkdir((model + "/data").c_str(), 0755);
    WriteFile(top + "/outside.bin", "outside");
    WriteFile(model + "/data/inside.bin", "inside");
    WriteFile(model + "/top.bin", "top");
    symlink("data/inside.bin", (model + "/in-link.bin").c_str());
    symlink("data", (model + "/dir-link").c_str());
    symlink("../top.bin", (model + "/data/up-link.bin").c_str());
    symlink("../outside.bin", (model + "/out-link.bin").c_str());
    symlink("../model/top.bin", (model + "/out-and-back.bin").c_str());
    symlink((model + "/top.bin").c_str(), (model + "/absolute-link.bin").c_str());
    symlink("loop", (model + "/loop").c_str());
    mkfifo((model + "/fifo.bin").c_str(), 0644);
    LongChain(model, "chain-out.bin", 18, "outside.bin");
    LongChain(model, "chain-in.bin", 17, "top.bin");
    struct TCase {
        const char* Reference;
        TConfinedOutcome Outcome;
        const char* Bytes;
    };
    const TCase cases[] = {
        {"data/inside.bin", TConfinedOutcome::Opened, "inside"},
        {"./data//inside.bin", TConfinedOutcome::Opened, "inside"},
        {"data/../top.bin", TConfinedOutcome::Opened, "top"},
        {"in-link.bin", TConfinedOutcome::Opened, "inside"},
        {"dir-link/inside.bin", TConfinedOutcome::Opened, "inside"},
        {"data/up-link.bin", TConfinedOutcome::Opened, "top"},
        {"chain-in.bin", TConfinedOutcome::Opened, "top"},
        {"../outside.bin", TConfinedOutcome::Outside, ""},
        {"../model/top.bin", TConfinedOutcome::Outside, ""},
        {"out-link.bin", TConfinedOutcome::Outside, ""},
        {"out-and-back.bin", TConfinedOutcome::Outside, ""},
        {"absolute-link.bin", TConfinedOutcome::Outside, ""},
        {"chain-out.bin", TConfinedOutcome::Outside, ""},
        {"loop", TConfinedOutcome::Outside, ""},
        {"/etc/passwd", TConfinedOutcome::Outside, ""},
        {"missing.bin", TConfinedOutcome::Missing, ""},
        {"top.bin/inside.bin", TConfinedOutcome::Missing, ""},
        {"data/", TConfinedOutcome::Missing, ""},
        {"data", TConfinedOutcome::Failed, ""},
        {".", TConfinedOutcome::Failed, ""},
        {"fifo.bin", TConfinedOutcome::Failed, ""},
    };
    for (const TCase& c : cases) {
        for (TResolver resolver : Resolvers) {
            std::string bytes;
            EXPECT_EQ(OpenedBytes(model, c.Reference, resolver, bytes), c.Outcome)
                << c.Reference << (resolver == TResolver::Kernel ? " (kernel)" : " (by hand)");
            EXPECT_EQ(bytes, c.Bytes) << c.Reference;
        }
    }
}

// The names an importer asks for, the input's folder before them as it
// joins it (a separator doubled where it retries a name): a file that is not
// there is only missing, so that the importer goes on without it, and only a
// name that leaves the folder is kept as refused.
TEST(ConfinedRead, TheImportersNamesAreMissingInsideAndRefusedOnlyOutside) {
    const TFreshFolder fresh("names");
    const std::string top = fresh.Path(), model = top + "/model";
    mkdir(model.c_str(), 0755);
    mkdir((model + "/data").c_str(), 0755);
    WriteFile(top + "/outside.bin", "outside");
    WriteFile(model + "/data/inside.bin", "inside");
    struct TCase {
        std::string Name;
        bool Opens;
        const char* Refused;
    };
    const TCase cases[] = {
        {model + "/data/inside.bin", true, ""},
        {model + "//data/inside.bin", true, ""},
        {model + "///data//inside.bin", true, ""},
        {model + "/missing.md5anim", false, ""},
        {model + "//missing.md5anim", false, ""},
        {model + "/../outside.bin", false, "../outside.bin"},
        {model + "//../outside.bin", false, "../outside.bin"},
        {top + "/outside.bin", false, "outside.bin"},
    };
    for (const TCase& c : cases) {
        convert::TConfinedIoSystem io(model + "/scene.md5mesh", true, nullptr);
        Assimp::IOStream* stream = io.Open(c.Name.c_str(), "rb");
        EXPECT_EQ(stream != nullptr, c.Opens) << c.Name;
        EXPECT_EQ(io.Exists(c.Name.c_str()), c.Opens) << c.Name;
        if (stream) io.Close(stream);
        EXPECT_EQ(io.Refused().empty(), std::string(c.Refused).empty()) << c.Name << ": " << io.Refused();
        if (*c.Refused) {
            EXPECT_NE(io.Refused().find(c.Refused), std::string::npos) << c.Name << ": " << io.Refused();
        }
    }
}

TEST(ConfinedRead, ALinkChainTooLongToResolveByNameIsRefusedNotLetThrough) {
    const TFreshFolder fresh("chain");
    const std::string top = fresh.Path(), model = top + "/model";
    mkdir(model.c_str(), 0755);
    WriteFile(top + "/outside.bin", TriangleBuffer(7));
    WriteFile(model + "/inside.bin", TriangleBuffer(0));
    LongChain(model, "out.bin", 18, "outside.bin");
    LongChain(model, "in.bin", 17, "inside.bin");
    const std::string in = model + "/scene.gltf", out = top + "/scene.plom";
    WriteFile(in, GltfWithBuffer("out.bin"));
    const TRun refused = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(refused.Status, 2);
    EXPECT_EQ(refused.Err, in + ": error: the file refers to 'out.bin', outside its folder, which is not read "
                                "(--allow-outside-files reads it)\n");
    EXPECT_FALSE(Exists(out));
    WriteFile(in, GltfWithBuffer("in.bin"));
    const TRun inside = RunPlom("convert '" + in + "' '" + out + "'");
    EXPECT_EQ(inside.Status, 0) << inside.Err;
    TLoaded m(out);
    ASSERT_EQ(m.Result, CodeOk);
    EXPECT_EQ(m->Vertices[0].X, 0.0);
}

// A link that another process turns between a file inside and one outside,
// again and again, while the file is opened: what opens is always inside.
class TSwappedLink {
public:
    TSwappedLink(const std::string& folder, const std::string& inside, const std::string& outside)
        : link_(folder + "/swap.bin") {
        const std::string in = folder + "/.in-link", out = folder + "/.out-link";
        symlink(inside.c_str(), link_.c_str());
        swapper_ = std::thread([=] {
            while (!stop_) {
                for (const std::string* target : {&outside, &inside}) {
                    const std::string& made = target == &outside ? out : in;
                    symlink(target->c_str(), made.c_str());
                    rename(made.c_str(), link_.c_str());
                }
            }
        });
    }
    ~TSwappedLink() {
        stop_ = true;
        swapper_.join();
    }

private:
    std::string link_;
    std::atomic<bool> stop_{false};
    std::thread swapper_;
};

TEST(ConfinedRead, ALinkSwappedWhileTheFileIsOpenedNeverLeadsOutside) {
    const TFreshFolder fresh("race");
    const std::string top = fresh.Path(), model = top + "/model";
    mkdir(model.c_str(), 0755);
    WriteFile(top + "/outside.bin", TriangleBuffer(7));
    WriteFile(model + "/inside.bin", TriangleBuffer(0));
    const std::string in = model + "/scene.gltf", out = top + "/scene.plom";
    WriteFile(in, GltfWithBuffer("swap.bin"));
    TSwappedLink swapped(model, "inside.bin", "../outside.bin");
    int opened[2] = {0, 0};
    for (int i = 0; i < 20000; ++i) {
        for (int r = 0; r < 2; ++r) {
            std::string bytes;
            if (OpenedBytes(model, "swap.bin", Resolvers[r], bytes) != TConfinedOutcome::Opened) continue;
            ++opened[r];
            ASSERT_EQ(bytes, TriangleBuffer(0)) << "read outside, after " << i;
        }
    }
    // Both ways resolve some of the time: the race was run, not avoided.
    EXPECT_GT(opened[0], 0);
    EXPECT_GT(opened[1], 0);
    int converted = 0;
    for (int i = 0; i < 60; ++i) {
        const TRun run = RunPlom("convert '" + in + "' '" + out + "'");
        if (run.Status != 0) {
            ASSERT_EQ(run.Status, 2) << run.Err;
            ASSERT_NE(run.Err.find("outside its folder, which is not read"), std::string::npos) << run.Err;
            continue;
        }
        ++converted;
        TLoaded m(out);
        ASSERT_EQ(m.Result, CodeOk);
        ASSERT_EQ(m->Vertices[0].X, 0.0) << "read outside, run " << i;
    }
    EXPECT_GT(converted, 0);
    EXPECT_EQ(HiddenFiles(), std::vector<std::string>());
}

// Random trees: folders, files and relative links of every kind in a
// folder and around it, and random references. Whatever opens is a file
// that lies in the folder or below; the kernel and the walk by hand agree.
TEST(ConfinedRead, ForRandomTreesOfLinksNothingOutsideTheFolderIsOpened) {
    const char* const Names[] = {"a", "b", "c", "..", ".", "model", "f", "g"};
    int opened = 0, unopened = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        auto pick = [&](int n) { return static_cast<int>(random() % unsigned(n)); };
        auto randomPath = [&](int most) {
            std::string p;
            for (int i = 0, n = 1 + pick(most); i < n; ++i) p += (i ? "/" : "") + std::string(Names[pick(8)]);
            return p;
        };
        const TFreshFolder fresh("random");
        const std::string top = fresh.Path(), model = top + "/model";
        mkdir(model.c_str(), 0755);
        // Folders and files inside and outside, then links anywhere.
        const std::string places[] = {top, model, model + "/a", model + "/a/b", top + "/c"};
        for (const std::string& place : places) mkdir(place.c_str(), 0755);
        std::set<plomoutput::TFileId> insideFiles;
        for (int i = 0; i < 12; ++i) {
            const std::string& place = places[pick(5)];
            const std::string file = place + "/" + Names[5 + pick(3)];
            WriteFile(file, file);
        }
        for (int i = 0; i < 10; ++i) {
            const std::string& place = places[pick(5)];
            symlink(randomPath(4).c_str(), (place + "/" + Names[pick(8)]).c_str());
        }
        // The regular files that lie in the folder: found from it without
        // following any link.
        for (const std::string& place : {model, model + "/a", model + "/a/b"})
            for (const char* name : Names) {
                struct stat st;
                if (lstat((place + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
                    insideFiles.insert({uint64_t(st.st_dev), uint64_t(st.st_ino)});
            }
        for (int i = 0; i < 60; ++i) {
            const std::string reference = randomPath(5);
            std::string bytes[2];
            plomoutput::TFileId ids[2];
            TConfinedOutcome outcomes[2];
            for (int r = 0; r < 2; ++r) {
                outcomes[r] = OpenedBytes(model, reference, Resolvers[r], bytes[r], &ids[r]);
                if (outcomes[r] == TConfinedOutcome::Opened) {
                    EXPECT_TRUE(insideFiles.count(ids[r])) << "seed " << seed << ": " << reference << " read " << bytes[r];
                }
            }
            EXPECT_EQ(outcomes[0], outcomes[1]) << "seed " << seed << ": " << reference;
            EXPECT_EQ(bytes[0], bytes[1]) << "seed " << seed << ": " << reference;
            (outcomes[0] == TConfinedOutcome::Opened ? opened : unopened) += 1;
        }
    }
    // The trees reach both ends.
    EXPECT_GT(opened, 100);
    EXPECT_GT(unopened, 100);
}

}  // namespace
