#include "ui/kit/SImageWndEx.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/UnicodeCodec.h"
#include "tests/support/BoundedLoop.h"
#include "tests/support/CImageHostStandIn.h"
#include "tests/support/CTempFolder.h"
#include "tests/ui/kit/ProgramControlsFixture.h"
#include "ui/kit/CASyncBitmap.h"
#include "ui/kit/ImageFunctions.h"

namespace SOUI {
namespace {

// Posted after everything else; once the host sees it, every earlier post to the window has been
// handled.
constexpr UINT kSentinel = WM_USER + 777;

// A host that handles WM_IMAGE_LOADED as program windows do and records it.
class SImageHost : public SEventLogHost {
public:
    using SEventLogHost::SEventLogHost;
    // The LPARAM of each WM_IMAGE_LOADED in arrival order; the tests expect the control's address
    // in each.
    std::vector<LPARAM> posts;
    // How many posts RepaintLoaded accepted; it falls short of posts.size() when a post names a
    // control that is gone.
    int repainted = 0;
    bool sentinel = false;
    // Returns 1 for the two messages handled here; every other message goes to the base host.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override {
        if (msg == WM_IMAGE_LOADED) {
            posts.push_back(lp);
            repainted += SImageWndEx::RepaintLoaded(hwnd, lp) ? 1 : 0;
            return 1;
        }
        if (msg == kSentinel) {
            sentinel = true;
            return 1;
        }
        return SEventLogHost::ProcessWindowMessage(hwnd, msg, wp, lp, result);
    }
};

// RunLoopUntil looks at its condition when a message arrives; a load that
// fails posts nothing, so a timer of the message layer wakes the loop every 10 ms.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The ticker's procedure does nothing: its WM_TIMER alone wakes RunLoopUntil so that done() is
    // asked again. If the window cannot be made, the wait still runs but wakes only on other
    // messages.
    HWND ticker = CreateMessageWindow([](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    if (ticker)
        SetTimer(ticker, 1, 10);
    const bool ok = RunLoopUntil(done, limit);
    if (ticker)
        DestroyWindow(ticker);
    return ok;
}

// A w x h picture in which every pixel is argb.
BitmapPtr Picture(int w, int h, uint32_t argb) {
    std::vector<uint32_t> px(size_t(w) * h, argb);
    return CKitBitmap::CreateFromStraightBits(px.data(), w, h);
}

// Writes the picture to a file in the folder and returns the file's bytes for the server; a failed
// save is recorded as a test failure.
std::string Encode(const BitmapPtr& bitmap, const char* name, CTempFolder& folder) {
    const std::string path = folder.File(name);
    EXPECT_TRUE(SaveBitmapToFile(bitmap, platform::Utf8ToWide(path), 95));
    return ReadFileBytes(path);
}

class ImageWndExTest : public ProgramControlTest {
protected:
    void SetUp() override {
        std::string error;
        m_server = CStandInServer::Start(StandInScheme::Http, &error);
        ASSERT_TRUE(m_server) << error;
        m_images = std::make_unique<CImageHostStandIn>(*m_server);
        m_images->AddPicture("/opaque.png", Encode(Picture(16, 16, 0xFF2080C0), "o.png", m_folder), "image/png");
        m_images->AddPicture("/translucent.png", Encode(Picture(32, 32, 0x80E04020), "t.png", m_folder), "image/png");
        m_images->AddPicture("/photo.jpg", Encode(Picture(24, 12, 0xFF30A050), "p.jpg", m_folder), "image/jpeg");
        m_images->AddPicture("/second.png", Encode(Picture(8, 8, 0xFFC0C020), "s.png", m_folder), "image/png");
    }
    // The host and its control go first, so their loads end while the server is still up; m_images
    // wraps *m_server, so it is reset before the server.
    ~ImageWndExTest() override {
        m_host.reset();
        m_images.reset();
        m_server.reset();
    }

    // Each call replaces m_host, destroying the earlier window and control, so posts and repainted
    // start again at zero. The control named "img" must exist, since the result of Find is
    // dereferenced.
    SImageWndEx& MakeImage(const std::string& attrs) {
        AddResource(L"LAYOUT", L"img",
                    R"(<SOUI width="100" height="80"><root><imgex name="img" pos="10,10" size="32,32" )" + attrs +
                        R"(/></root></SOUI>)");
        m_host = std::make_unique<SImageHost>(L"LAYOUT:img");
        EXPECT_NE(m_host->Create(), nullptr);
        m_host->ShowWindow(SW_SHOW);
        return *Find<SImageWndEx>(L"img");
    }
    SImageHost& Host() { return static_cast<SImageHost&>(*m_host); }

    // Waits until the control has no load left, then until every post made
    // meanwhile has been handled (a sentinel posted after them arrives).
    void Settle(SImageWndEx& image) {
        // A load that fails posts nothing, so the wait ends on IsLoading alone; 30 s covers
        // retries against a slow server.
        ASSERT_TRUE(WaitUntil([&] { return !image.IsLoading(); }, std::chrono::seconds(30)));
        Host().sentinel = false;
        PostMessageW(Hwnd(), kSentinel, 0, 0);
        ASSERT_TRUE(RunLoopUntil([&] { return Host().sentinel; }, std::chrono::seconds(5)));
    }
    std::string Url(const std::string& path) const { return m_images->Url(path); }
    size_t Requests() const { return m_images->Server().Requests().size(); }

    CTempFolder m_folder;
    std::unique_ptr<CStandInServer> m_server;
    std::unique_ptr<CImageHostStandIn> m_images;
};

// One row per address or attribute. url_retries counts attempts, and each attempt makes two
// requests: 3 gives 6 requests, 1 gives 2 and 0 none. The file rows make no request at all.
TEST_F(ImageWndExTest, AddressesAndAttributesGiveRequestsPostsAndPictures) {
    ASSERT_TRUE(m_folder.WriteFile("local.png", Encode(Picture(10, 6, 0xFF406080), "l.png", m_folder)));
    struct Row {
        const char* name;
        std::string attrs;
        size_t requests;
        size_t posts;
        CSize picture;  // 0 x 0: none
    } rows[] = {
        {"opaque PNG", R"(url=")" + Url("/opaque.png") + R"(")", 1, 1, {16, 16}},
        {"JPEG", R"(url=")" + Url("/photo.jpg") + R"(")", 1, 1, {24, 12}},
        {"404 page, both roads each attempt", R"(url_retries="3" url=")" + Url("/missing.html") + R"(")", 6, 0, {}},
        {"no attempts", R"(url_retries="0" url=")" + Url("/opaque.png") + R"(")", 0, 0, {}},
        {"garbage", R"(url_retries="1" url=")" + Url("/garbage") + R"(")", 2, 0, {}},
        {"body over the size limit", R"(url_retries="1" url=")" + Url("/huge.png") + R"(")", 2, 0, {}},
        {"40000 x 40000 header", R"(url_retries="1" url=")" + Url("/giant.png") + R"(")", 2, 0, {}},
        {"file:/// path", R"(url="file://)" + m_folder.File("local.png") + R"(")", 0, 1, {10, 6}},
        {"FILE:/// in capitals", R"(url="FILE://)" + m_folder.File("local.png") + R"(")", 0, 1, {10, 6}},
        {"file:/// folder", R"(url="file://)" + m_folder.Path() + R"(")", 0, 0, {}},
        {"file:/// missing", R"(url="file://)" + m_folder.File("nope.png") + R"(")", 0, 0, {}},
        {"empty address", R"(url="")", 0, 0, {}},
    };
    // Requests are cleared and a new host is made for each row, so every count below belongs to
    // that row alone.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_images->Server().ClearRequests();
        SImageWndEx& image = MakeImage(r.attrs);
        Settle(image);
        EXPECT_EQ(Requests(), r.requests);
        EXPECT_EQ(Host().posts.size(), r.posts);
        EXPECT_EQ(Host().repainted, int(r.posts));
        // Each post must name the control that made it.
        for (LPARAM lp : Host().posts)
            EXPECT_EQ(lp, reinterpret_cast<LPARAM>(&image));
        BitmapPtr loaded = image.GetLoadedBitmap();
        // A row without a picture expects CSize(), 0 x 0.
        EXPECT_EQ(loaded ? loaded->GetSize() : CSize(), r.picture);
    }
}

TEST_F(ImageWndExTest, LoadedPictureIsPaintedOverTheControl) {
    SImageWndEx& image = MakeImage(R"(url=")" + Url("/opaque.png") + R"(")");
    Settle(image);
    ASSERT_EQ(Host().posts.size(), 1u);
    // 26,26 lies inside the control's 32 x 32 rectangle at 10,10.
    EXPECT_EQ(PixelAt(26, 26), 0xFF2080C0u);
}

// The circle cut leaves the half-opaque centre pixel as it came and makes the corners fully
// transparent.
TEST_F(ImageWndExTest, CircleCutKeepsTranslucentPixelsAndClearsTheCorners) {
    SImageWndEx& image = MakeImage(R"(shape="circle" url=")" + Url("/translucent.png") + R"(")");
    Settle(image);
    BitmapPtr loaded = image.GetLoadedBitmap();
    ASSERT_TRUE(loaded);
    BitmapPtr original = Picture(32, 32, 0x80E04020);
    EXPECT_EQ(loaded->GetPixel(16, 16), original->GetPixel(16, 16));
    EXPECT_EQ(loaded->GetPixel(0, 0) >> 24, 0u);
    EXPECT_EQ(loaded->GetPixel(31, 31) >> 24, 0u);
}

TEST_F(ImageWndExTest, ShapeAndFilterValuesAreExactAndUrlFirstUsesTheEarlierShape) {
    // url comes before shape in the layout, so the load starts before the control has read
    // shape="circle".
    SImageWndEx& image = MakeImage(R"(url=")" + Url("/opaque.png") + R"(" shape="circle")");
    EXPECT_TRUE(image.IsCircle());
    Settle(image);
    BitmapPtr loaded = image.GetLoadedBitmap();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetPixel(0, 0), 0xFF2080C0u);  // loaded before "shape" was read: not cut
    struct Row {
        const wchar_t* name;
        const wchar_t* value;
        HRESULT result;
        bool circle;
    } rows[] = {{L"shape", L"Circle", E_FAIL, true}, {L"shape", L"none", S_OK, false},
                {L"shape", L"circl", E_FAIL, false}, {L"shape", L"circle", S_OK, true},
                {L"filter", L"High", E_FAIL, true},  {L"filter", L"high", S_OK, true}};
    // Values are compared case-sensitively. A rejected value returns E_FAIL and leaves the shape
    // as it was: "Circle" keeps the circle and "circl" keeps none. Filter values never change the
    // shape.
    for (const Row& r : rows) {
        SCOPED_TRACE(platform::WideToUtf8(std::wstring(r.name) + L"=" + r.value));
        EXPECT_EQ(image.SetAttribute(r.name, r.value), r.result);
        EXPECT_EQ(image.IsCircle(), r.circle);
    }
}

// Only "1" turns url_changeLoad on: setting the same address again then makes no request. "true",
// "0" and "0x1" each leave it off, so the second SetUrl loads again, giving 2 requests. Each
// request ends in one post.
TEST_F(ImageWndExTest, ChangeLoadReadsADecimalNumber) {
    struct Row {
        const char* value;
        size_t requests;
    } rows[] = {{"1", 1}, {"true", 2}, {"0", 2}, {"0x1", 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        m_images->Server().ClearRequests();
        SImageWndEx& image =
            MakeImage(std::string(R"(url_changeLoad=")") + r.value + R"(" url=")" + Url("/opaque.png") + R"(")");
        Settle(image);
        image.SetUrl(image.GetUrl());
        Settle(image);
        EXPECT_EQ(Requests(), r.requests);
        EXPECT_EQ(Host().posts.size(), r.requests);
    }
}

// Both addresses are set before any load ends. Both are requested in order and both post, and the
// later 8 x 8 picture is the one held.
TEST_F(ImageWndExTest, TwoQuickRequestsRunInOrderAndTheLaterPictureStays) {
    SImageWndEx& image = MakeImage("");
    image.SetUrl(platform::Utf8ToWide(Url("/opaque.png")));
    image.SetUrl(platform::Utf8ToWide(Url("/second.png")));
    Settle(image);
    const std::vector<CStandInRequest> seen = m_images->Server().Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/opaque.png");
    EXPECT_EQ(seen[1].path, "/second.png");
    EXPECT_EQ(Host().posts.size(), 2u);
    ASSERT_TRUE(image.GetLoadedBitmap());
    EXPECT_EQ(image.GetLoadedBitmap()->GetSize(), CSize(8, 8));
}

// With url_changeLoad off, a change of scale loads the picture again, giving 2 requests; with it
// on, the first load stays, giving 1.
TEST_F(ImageWndExTest, ScaleChangeReloadsUnlessChangeLoadIsOn) {
    for (const char* changeLoad : {"0", "1"}) {
        SCOPED_TRACE(changeLoad);
        m_images->Server().ClearRequests();
        SImageWndEx& image =
            MakeImage(std::string(R"(url_changeLoad=")") + changeLoad + R"(" url=")" + Url("/opaque.png") + R"(")");
        Settle(image);
        image.SSendMessage(UM_SETSCALE, 150);
        Settle(image);
        EXPECT_EQ(Requests(), std::string(changeLoad) == "1" ? 1u : 2u);
    }
}

// The server takes each request and then stalls. The 300 ms receive bound ends each of the two
// attempts, even where the send bound is 1000 ms, and no post follows.
TEST_F(ImageWndExTest, EachTimeOutEndsAStalledLoadWithoutAPost) {
    struct Row {
        const char* name;
        std::string attrs;
    } rows[] = {
        {"receive", R"(url_torecv="300" url_tosend="300" url_retries="1" )"},
        {"send bounds the stream's stall", R"(url_torecv="300" url_tosend="1000" url_retries="1" )"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        m_images->Server().ClearRequests();
        m_images->Server().SetFault("/opaque.png", StandInFault::Stall);
        SImageWndEx& image = MakeImage(r.attrs + R"(url=")" + Url("/opaque.png") + R"(")");
        Settle(image);
        EXPECT_EQ(Requests(), 2u);
        EXPECT_TRUE(Host().posts.empty());
        EXPECT_FALSE(image.GetLoadedBitmap());
        m_images->Server().ClearFaults();
    }
    // A server that closes mid-way gives nothing either.
    m_images->Server().ClearRequests();
    // Two attempts of two requests each: 4 requests, none of which gives a picture.
    m_images->Server().SetFault("/opaque.png", StandInFault::CloseMidway);
    SImageWndEx& image = MakeImage(R"(url_retries="2" url=")" + Url("/opaque.png") + R"(")");
    Settle(image);
    EXPECT_EQ(Requests(), 4u);
    EXPECT_TRUE(Host().posts.empty());
}

// A listener whose accept queue is full: the kernel drops further SYNs, so a
// connect to it neither succeeds nor fails until the client gives up.
class CFullListener {
public:
    // Listens with a backlog of 0 and fills the queue with one connection from m_filler that is
    // never accepted. If any step fails, m_port stays or becomes 0, and the test stops on that.
    CFullListener() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Loopback with port 0, so the kernel picks a free port; getsockname writes it back into
        // addr, which the connect then reuses.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof(addr);
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
            ::listen(m_listener, 0) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        m_port = ntohs(addr.sin_port);
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_filler < 0 || ::connect(m_filler, reinterpret_cast<sockaddr*>(&addr), len) != 0)
            m_port = 0;
    }
    // Closing m_filler lets go of the connection that holds the queue full.
    ~CFullListener() {
        if (m_filler >= 0)
            ::close(m_filler);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_filler = -1;
    int m_port = 0;
};

TEST_F(ImageWndExTest, ConnectTimeOutEndsALoadToAListenerThatNeverAccepts) {
    CFullListener listener;
    ASSERT_NE(listener.Port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/a.png";
    // url_toconn of 300 ms with a single attempt, so the load should end well within the 10 s wait
    // below.
    SImageWndEx& image = MakeImage(R"(url_toconn="300" url_retries="1" url=")" + url + R"(")");
    // Without the connect bound each road would wait for its 30 s limits.
    EXPECT_TRUE(WaitUntil([&] { return !image.IsLoading(); }, std::chrono::seconds(10)));
    Settle(image);
    EXPECT_TRUE(Host().posts.empty());
    EXPECT_FALSE(image.GetLoadedBitmap());
}

// Destroying the control while the server stalls must end the transfer at once. With the default
// 30 s bounds, only an early stop lets the holder expire within 5 s.
TEST_F(ImageWndExTest, DestroyDuringAStallEndsTheTransferAtOnceAndPostsNothing) {
    m_images->Server().SetFault("/opaque.png", StandInFault::Stall);
    SImageWndEx& image = MakeImage(R"(url=")" + Url("/opaque.png") + R"(")");  // 30 s bounds
    // Waiting for the request first makes sure the transfer is under way when the control is
    // destroyed.
    ASSERT_TRUE(m_images->Server().WaitForRequests(1, std::chrono::seconds(10)));
    std::weak_ptr<CASyncBitmap> holder = image.GetHolder();
    const auto start = std::chrono::steady_clock::now();
    image.Destroy();
    // The worker lets go of the holder only when its transfer has ended; the
    // 30 s limits would end it far later than this wait allows.
    EXPECT_TRUE(WaitUntil([&] { return holder.expired(); }, std::chrono::seconds(5)));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    // The time from Destroy until the holder expired is recorded as a test property.
    RecordProperty("destroy_ms", std::to_string(ms));
    Host().sentinel = false;
    PostMessageW(Hwnd(), kSentinel, 0, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return Host().sentinel; }, std::chrono::seconds(5)));
    EXPECT_TRUE(Host().posts.empty());
    // One request only: no retry follows the destroy.
    EXPECT_EQ(m_images->Server().Requests().size(), 1u);
}

// RepaintLoaded answers false for a window other than the control's host and for a zero address.
// After Destroy, a post naming the old address is still recorded, but nothing is repainted.
TEST_F(ImageWndExTest, PostNamingADestroyedOrForeignControlRepaintsNothing) {
    SImageWndEx& image = MakeImage("");
    const LPARAM address = reinterpret_cast<LPARAM>(&image);
    EXPECT_TRUE(SImageWndEx::RepaintLoaded(Hwnd(), address));
    EXPECT_FALSE(SImageWndEx::RepaintLoaded(reinterpret_cast<HWND>(0x1234), address));
    EXPECT_FALSE(SImageWndEx::RepaintLoaded(Hwnd(), 0));
    image.Destroy();
    PostMessageW(Hwnd(), WM_IMAGE_LOADED, 0, address);
    Host().sentinel = false;
    PostMessageW(Hwnd(), kSentinel, 0, 0);
    ASSERT_TRUE(RunLoopUntil([&] { return Host().sentinel; }, std::chrono::seconds(5)));
    ASSERT_EQ(Host().posts.size(), 1u);
    EXPECT_EQ(Host().repainted, 0);
}

// PeekImageSize reads the declared size from the header alone. The 40000 x 40000 PNG is measured
// but refused by LoadFromMemory; a bare ten-byte GIF header is enough to give a size; three
// unknown bytes give none.
TEST(ImageHeaderTest, DeclaredSizesAreReadBeforeDecoding) {
    int w = -1, h = -1;
    const std::string giant = CImageHostStandIn::GiantPng();
    ASSERT_TRUE(CASyncBitmap::PeekImageSize(giant.data(), giant.size(), &w, &h));
    EXPECT_EQ(w, 40000);
    EXPECT_EQ(h, 40000);
    CASyncBitmap holder;
    EXPECT_FALSE(holder.LoadFromMemory(giant.data(), giant.size()));
    const std::string gif = std::string("GIF89a\x10\x00\x20\x00", 10);
    ASSERT_TRUE(CASyncBitmap::PeekImageSize(gif.data(), gif.size(), &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 32);
    EXPECT_FALSE(CASyncBitmap::PeekImageSize("abc", 3, &w, &h));
    // A disabled holder loads nothing and holds nothing.
    holder.SetEnabled(false);
    const std::string png = MakeSolidPng(4, 4, 0xFF000000);
    EXPECT_FALSE(holder.LoadFromMemory(png.data(), png.size()));
    // Once enabled again, the same bytes load and the holder keeps the picture.
    holder.SetEnabled(true);
    EXPECT_TRUE(holder.LoadFromMemory(png.data(), png.size()));
    EXPECT_TRUE(holder.GetBitmap());
}

}  // namespace
}  // namespace SOUI
