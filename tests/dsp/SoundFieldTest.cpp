/*
 * Tests the sound-field page: the level rule of 3 dB minus 3 dB per metre from listener to
 * speaker, the mapping between room metres and window pixels, the grid, label and text helpers,
 * and the reports each operation sends. A speaker level reaches the processor as a pair of
 * reports: first the whole 32-byte Block965 of eight float levels, then that speaker's level
 * parameter as a linear gain. The geometry goes out as Block945. The fixture's sink records every
 * report, so the tests check count, order and content, and delays come from distances through the
 * delay page's own setters.
 */
#include "dsp/SoundField.h"

#include "dsp/DspFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
using SoundFieldOps = DspFixture;

// The block and parameter pair that takes one speaker's level write.
struct LevelParam
{
    int block;
    int param;
};
// The level parameter of points 1..8, in point order.
constexpr LevelParam kPointParams[] = {{5, 28}, {7, 23}, {5, 29}, {6, 28},
                                       {8, 33}, {6, 29}, {9, 28}, {9, 29}};
// The Block965 slot of points 1..8.
constexpr size_t kPointSlots[] = {0, 4, 1, 2, 5, 3, 6, 7};

// Block945 exactly as ResetSoundField writes it, compared byte for byte.
const Block945Bytes kResetBlock945 = {0x04, 0x04, 0x00, 0x00, 0x8A, 0x0A, 0x00, 0x0A, 0x0A, 0x0A,
                                      0x8A, 0x8A, 0x00, 0x8A, 0x0A, 0x8A, 0x85, 0x00, 0x05, 0x00};

// A block write is told apart from parameter writes by its command and its memory address.
bool IsBlock(const SentReport& s, int address)
{
    return s.command == kCmdWriteBlock && s.address == address;
}

// A level write as it reaches the processor: the whole of Block965, then the level block.
// Checks the pair at reports[at], at+1 for point `point` at level v.
void ExpectLevelPair(const std::vector<SentReport>& r, size_t at, int point, float v)
{
    // A pair needs two reports starting at `at`, so the check stops here rather than reading past
    // the end.
    ASSERT_LT(at + 1, r.size());
    SCOPED_TRACE("point " + std::to_string(point));
    const SentReport& block = r[at];
    ASSERT_TRUE(IsBlock(block, 965));
    ASSERT_EQ(block.data.size(), 32u);
    // Points count from 1 and the tables from 0. Slot order differs from point order: point 2, for
    // example, lands in slot 4, and each slot is four bytes.
    const size_t slot = kPointSlots[point - 1];
    EXPECT_EQ(GetFloatBE(&block.data[4 * slot]), v);
    const SentReport& level = r[at + 1];
    const LevelParam p = kPointParams[point - 1];
    ASSERT_TRUE(level.Is(p.block, p.param));
    EXPECT_EQ(level.count, 6);
    // The parameter holds the level as a linear amplitude, 10^(v/20): 0 dB gives 1.0, and -9 dB
    // gives about 0.355.
    EXPECT_FLOAT_EQ(level.Float(0),
                    static_cast<float>(std::pow(10.0, static_cast<double>(v) / 20.0)));
}

SoundFieldPosition Point(int p)
{
    return CurrentSoundFieldGeometry().points[static_cast<size_t>(p)];
}
} // namespace

// d is the straight-line distance in metres. 0 m gives 3 dB, 1 m gives 0, 4 m gives -9, and the
// 3-4-5 triangle's 5 m gives -12, with no floor.
TEST(SoundFieldLevel, ThreeMinusThreeTimesTheDistance)
{
    struct Row
    {
        SoundFieldPosition listener, speaker;
        float level;
    };
    const Row rows[] = {
        {{0, 0}, {0, 0}, 3.0f},         // on the listener
        {{1.5f, -2}, {1.5f, -2}, 3.0f}, //
        {{0, 0}, {1, 0}, 0.0f},         // 1 m
        {{0, 0}, {0, -1}, 0.0f},        //
        {{0, 0}, {0, 4}, -9.0f},        // 4 m
        {{-2, 0}, {2, 0}, -9.0f},       //
        {{1, 1}, {4, 5}, -12.0f},       // 3-4-5: no lower limit
        {{-5, -5}, {5, 5}, 3.0f - 3.0f * std::sqrt(200.0f)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(SoundFieldLevel(r.listener, r.speaker), r.level)
            << r.speaker.x << "," << r.speaker.y;
    }
    // Single precision throughout: (0.1, 0.2) from the origin.
    const float dx = 0.1f, dy = 0.2f;
    // The expected value is built with float operations, so this exact comparison holds only while
    // SoundFieldLevel does the same float arithmetic.
    EXPECT_EQ(SoundFieldLevel({0, 0}, {dx, dy}), 3.0f - 3.0f * std::sqrt(dx * dx + dy * dy));
}

// A 30-pixel margin on each side leaves the inner area, here 100 pixels per metre. y is flipped,
// so +y goes up. The point (1, -0.5) is 4 m from the left edge and 2.5 m below the top edge (+2
// m).
TEST(SoundFieldMapping, EdgesCentreAndInverse)
{
    // 660 x 460 client at (10, 20): inner 600 x 400 pixels for a 6 m x 4 m room.
    const SoundFieldView v{10, 20, 660, 460, 6, 4};
    const SoundFieldPixel centre = PixelFromMetres(v, {0, 0});
    EXPECT_FLOAT_EQ(centre.x, 10 + 30 + 300);
    EXPECT_FLOAT_EQ(centre.y, 20 + 30 + 200);
    const SoundFieldPixel frontRight = PixelFromMetres(v, {3, 2});
    EXPECT_FLOAT_EQ(frontRight.x, 10 + 30 + 600);
    EXPECT_FLOAT_EQ(frontRight.y, 20 + 30); // the front is at the top
    const SoundFieldPixel rearLeft = PixelFromMetres(v, {-3, -2});
    EXPECT_FLOAT_EQ(rearLeft.x, 40);
    EXPECT_FLOAT_EQ(rearLeft.y, 450);
    const SoundFieldPixel p = PixelFromMetres(v, {1, -0.5f});
    EXPECT_FLOAT_EQ(p.x, 40 + 100 * 4);
    EXPECT_FLOAT_EQ(p.y, 50 + 100 * 2.5f);

    // Going from metres to pixels and back returns each position within 1e-5 m.
    for (const SoundFieldPosition m : {SoundFieldPosition{1.3f, -0.7f}, {-2.9f, 1.9f}, {0, 0}}) {
        const SoundFieldPosition back = MetresFromPixel(v, PixelFromMetres(v, m));
        EXPECT_NEAR(back.x, m.x, 1e-5);
        EXPECT_NEAR(back.y, m.y, 1e-5);
    }
}

TEST(SoundFieldMapping, PointerHeldInsideTheMarginAndTinyDrawing)
{
    const SoundFieldView v{0, 0, 400, 300, 4, 4};
    // A 400 x 300 client keeps the pointer within 30..370 across and 30..270 down.
    const SoundFieldPixel c = ClampToInner(v, {-50, 1000});
    EXPECT_EQ(c.x, 30);
    EXPECT_EQ(c.y, 270);
    const SoundFieldPixel inside = ClampToInner(v, {123, 45});
    EXPECT_EQ(inside.x, 123);
    EXPECT_EQ(inside.y, 45);
    // A clamped pointer lands on the room's edge, never beyond it.
    const SoundFieldPosition edge = MetresFromPixel(v, ClampToInner(v, {500, -20}));
    EXPECT_FLOAT_EQ(edge.x, 2.0f);
    EXPECT_FLOAT_EQ(edge.y, 2.0f);

    // No room inside the margins: the centre, never a division by zero.
    const SoundFieldView tiny{0, 0, 50, 40, 4, 4};
    const SoundFieldPosition m = MetresFromPixel(tiny, {25, 20});
    EXPECT_EQ(m.x, 0.0f);
    EXPECT_EQ(m.y, 0.0f);
    const SoundFieldPixel held = ClampToInner(tiny, {0, 0});
    EXPECT_EQ(held.x, 30);
    EXPECT_EQ(held.y, 30);
}

// Grid lines are the whole metres strictly inside half the room. 4 m has edges at ±2, so only -1,
// 0 and 1 remain. 5 m gives -2..2. 1 m and 2 m keep only 0. 10 m gives -4..4, nine lines.
TEST(SoundFieldGrid, LinesAndLabels)
{
    EXPECT_EQ(SoundFieldGridLines(4), (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(SoundFieldGridLines(5), (std::vector<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(SoundFieldGridLines(1), (std::vector<int>{0}));
    EXPECT_EQ(SoundFieldGridLines(2), (std::vector<int>{0}));
    EXPECT_EQ(SoundFieldGridLines(10).size(), 9u);
    EXPECT_EQ(SoundFieldGridLabel(0), "0");
    EXPECT_EQ(SoundFieldGridLabel(2), "+2m");
    EXPECT_EQ(SoundFieldGridLabel(-3), "-3m");

    // A 5 m room: edges 2.5 m either side, in tenths; spin range -25..25 tenths.
    EXPECT_EQ(SoundFieldEdgeLabel(5, true), "+2.5m");
    EXPECT_EQ(SoundFieldEdgeLabel(5, false), "-2.5m");
    EXPECT_EQ(PositionSpinLimit(5), 25);
    EXPECT_EQ(SoundFieldEdgeLabel(4, true), "+2m");
    EXPECT_EQ(SoundFieldEdgeLabel(4, false), "-2m");
    EXPECT_EQ(SoundFieldEdgeLabel(1, true), "+0.5m");
    EXPECT_EQ(SoundFieldEdgeLabel(10, false), "-5m");
    EXPECT_EQ(PositionSpinLimit(10), 50);
    // The spin limit is half the room in tenths of a metre, and a room under 1 m counts as 1 m, so
    // 0 gives 5. Edge labels drop a trailing .0: "+2m", not "+2.0m".
    EXPECT_EQ(PositionSpinLimit(0), 5); // rooms are at least 1 m
}

TEST(SoundFieldText, PositionsAndRoomSizes)
{
    // Positions print with a sign and one decimal, and NaN prints as +0.0m.
    EXPECT_EQ(SoundFieldPositionText(1.0f), "+1.0m");
    EXPECT_EQ(SoundFieldPositionText(-0.5f), "-0.5m");
    EXPECT_EQ(SoundFieldPositionText(0.0f), "+0.0m");
    EXPECT_EQ(SoundFieldPositionText(std::numeric_limits<float>::quiet_NaN()), "+0.0m");

    struct Row
    {
        const char* text;
        float metres;
    };
    // Parsing reads the leading number and ignores what follows: "1e3" gives 1, so exponents are
    // not read, and text with no number gives 0.
    const Row rows[] = {{"+1.5m", 1.5f}, {"-2.3m", -2.3f}, {" 0.7", 0.7f}, {"3", 3.0f},
                        {"abc", 0.0f},   {"", 0.0f},       {"-", 0.0f},    {"1e3", 1.0f}};
    for (const Row& r : rows) {
        EXPECT_EQ(ParseSoundFieldPosition(r.text), r.metres) << r.text;
    }
    EXPECT_GT(ParseSoundFieldPosition("99999999999999999999999999999999999999999999999"), 1e30f);

    // Room sizes take the leading integer, allowing leading blanks and a sign. Overflow saturates
    // at INT_MAX, and LimitRoomMetres then holds any size to 1..10.
    EXPECT_EQ(ParseRoomMetres("5m"), 5);
    EXPECT_EQ(ParseRoomMetres(" 12"), 12);
    EXPECT_EQ(ParseRoomMetres("-3m"), -3);
    EXPECT_EQ(ParseRoomMetres("m"), 0);
    EXPECT_EQ(ParseRoomMetres("99999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(LimitRoomMetres(0), 1);
    EXPECT_EQ(LimitRoomMetres(-3), 1);
    EXPECT_EQ(LimitRoomMetres(12), 10);
}

// Each coordinate is held to half the room: ±2.5 by ±2 in a 5 x 4 room. A size of 0 counts as 1 m,
// so y = 100 is held at 0.5, and NaN becomes 0.
TEST(SoundFieldRoom, PositionsLimitedToTheRoom)
{
    const SoundFieldPosition a = LimitToRoom({3.7f, -9.0f}, 5, 4);
    EXPECT_EQ(a.x, 2.5f);
    EXPECT_EQ(a.y, -2.0f);
    const SoundFieldPosition b = LimitToRoom({-0.3f, 1.2f}, 5, 4);
    EXPECT_EQ(b.x, -0.3f);
    EXPECT_EQ(b.y, 1.2f);
    const SoundFieldPosition c = LimitToRoom({std::numeric_limits<float>::quiet_NaN(), 100}, 0, 0);
    EXPECT_EQ(c.x, 0.0f);
    EXPECT_EQ(c.y, 0.5f);
    // PositionTenths rounds to the nearest tenth, and an exact half such as 0.25 goes up to 3.
    EXPECT_EQ(PositionTenths(-0.05f), -1);
    EXPECT_EQ(PositionTenths(0.25f), 3);
    EXPECT_EQ(PositionTenths(-2.5f), -25);
}

// Room, points and a level are changed first, so the reset is shown to undo them all. It sends 17
// reports: eight level pairs at 0 dB in point order, then Block945 last.
TEST_F(SoundFieldOps, ResetAllWritesZeroLevelsThenTheStartUpGeometry)
{
    SetSoundFieldRoom(7, 3);
    SetSoundFieldPoint(SF_LISTENER, 2.0f, -1.0f);
    SetSoundFieldPoint(SF_TOP_R, -3.0f, 1.0f);
    WriteSpeakerLevel(SPK_SUB, -6.0f);
    sink.Clear();

    ResetSoundField();

    const std::vector<SentReport> r = Sent();
    ASSERT_EQ(r.size(), 17u);
    for (int point = 1; point <= 8; ++point) {
        ExpectLevelPair(r, static_cast<size_t>(2 * (point - 1)), point, 0.0f);
        EXPECT_EQ(r[static_cast<size_t>(2 * point - 1)].Word(1), 0x3F800000u); // s = 1.0
    }
    // After the last level every slot holds 0 dB.
    for (size_t i = 0; i < 32; ++i) {
        // r[14] is the Block965 of the eighth and last pair, so it holds the state after every
        // level has been reset.
        EXPECT_EQ(r[14].data[i], 0) << i;
    }
    ASSERT_TRUE(IsBlock(r[16], 945));
    EXPECT_EQ(r[16].data, std::vector<uint8_t>(kResetBlock945.begin(), kResetBlock945.end()));
    EXPECT_EQ(CurrentSoundFieldGeometry(), DefaultSoundFieldGeometry());
}

// The sub's typed x of -0.05 m goes into Block945 as one negative tenth. The in-memory point is
// not rounded.
TEST_F(SoundFieldOps, ANegativeTwentiethIsStoredAsMinusOneTenth)
{
    MoveSoundFieldPoint(SF_SUB, {-0.05f, 0.05f}, SoundFieldMove::Typed);
    const std::vector<SentReport> r = Sent();
    ASSERT_FALSE(r.empty());
    ASSERT_TRUE(IsBlock(r[0], 945));
    EXPECT_EQ(r[0].data[12], 0x81);
    EXPECT_EQ(r[0].data[13], 0x01);
    // The geometry keeps the position as given.
    EXPECT_EQ(Point(SF_SUB).x, -0.05f);
}

// A dragged move sends the level pair first and the geometry after it. The Block965 held in memory
// matches what was sent.
TEST_F(SoundFieldOps, MovingASpeakerWritesItsLevelAndTheGeometry)
{
    // Listener at the centre; Rear R moved 4 m behind it: -9 dB into slot 3 and (6,29).
    MoveSoundFieldPoint(SF_REAR_R, {0.0f, -4.0f}, SoundFieldMove::Dragged);
    std::vector<SentReport> r = Sent();
    ASSERT_EQ(r.size(), 3u);
    ExpectLevelPair(r, 0, SF_REAR_R, -9.0f);
    ASSERT_TRUE(IsBlock(r[2], 945));
    EXPECT_EQ(r[2].data[14], 0x00);
    EXPECT_EQ(r[2].data[15], 0xA8); // -4.0 m
    EXPECT_EQ(Block965.Snapshot(), r[0].data);
    EXPECT_EQ(Point(SF_REAR_R), (SoundFieldPosition{0.0f, -4.0f}));

    // Typed: the geometry first, then the level; only this speaker's slot changes.
    sink.Clear();
    // A typed move reverses that order, so the level pair starts at index 1.
    MoveSoundFieldPoint(SF_TOP_L, {-0.5f, 1.0f}, SoundFieldMove::Typed);
    r = Sent();
    ASSERT_EQ(r.size(), 3u);
    ASSERT_TRUE(IsBlock(r[0], 945));
    EXPECT_EQ(r[0].data[16], 0x85);
    EXPECT_EQ(r[0].data[17], 0x0A);
    // Top L at (-0.5, 1) is sqrt(1.25) m from the listener at the centre.
    const float level = 3.0f - 3.0f * std::sqrt(0.25f + 1.0f);
    ExpectLevelPair(r, 1, SF_TOP_L, level);
    EXPECT_EQ(GetFloatBE(&r[1].data[4 * 3]), -9.0f); // Rear R keeps its level
}

// A listener move changes every distance, so the geometry is followed by all eight level pairs for
// either kind of move. Resetting device memory gives both passes the same start-up plan.
TEST_F(SoundFieldOps, MovingTheListenerWritesTheGeometryThenAllEightLevels)
{
    for (const SoundFieldMove how : {SoundFieldMove::Dragged, SoundFieldMove::Typed}) {
        ResetDeviceMemoryToStartup();
        sink.Clear();
        MoveSoundFieldPoint(SF_LISTENER, {1.0f, 1.0f}, how);
        const std::vector<SentReport> r = Sent();
        ASSERT_EQ(r.size(), 17u);
        ASSERT_TRUE(IsBlock(r[0], 945));
        EXPECT_EQ(r[0].data[2], 0x0A);
        EXPECT_EQ(r[0].data[3], 0x0A);
        const SoundFieldGeometry g = DefaultSoundFieldGeometry();
        for (int point = 1; point <= 8; ++point) {
            const SoundFieldPosition s = g.points[static_cast<size_t>(point)];
            ExpectLevelPair(r, static_cast<size_t>(2 * point - 1), point,
                            SoundFieldLevel({1.0f, 1.0f}, s));
        }
        // Main R sits on the listener now.
        ASSERT_EQ(r[15].data.size(), 32u);
        // r[15] is the last pair's Block965 and holds every slot. Slot 1 shows 3 dB, the level at
        // zero distance.
        EXPECT_EQ(GetFloatBE(&r[15].data[4 * 1]), 3.0f);
    }
}

// Centring rewrites the geometry and all eight levels, leaving the speakers where they are. Main L
// ends sqrt(2) m from the centre and Top R 0.5 m from it.
TEST_F(SoundFieldOps, CenterMovesOnlyTheListener)
{
    SetSoundFieldPoint(SF_LISTENER, -2.0f, 1.5f);
    const SoundFieldGeometry before = CurrentSoundFieldGeometry();
    CenterSoundFieldListener();
    SoundFieldGeometry expected = before;
    expected.points[SF_LISTENER] = {0.0f, 0.0f};
    EXPECT_EQ(CurrentSoundFieldGeometry(), expected);
    const std::vector<SentReport> r = Sent();
    ASSERT_EQ(r.size(), 17u);
    EXPECT_TRUE(IsBlock(r[0], 945));
    ExpectLevelPair(r, 1, SF_MAIN_L, 3.0f - 3.0f * std::sqrt(2.0f));
    ExpectLevelPair(r, 15, SF_TOP_R, 1.5f);
}

// A room-size change sends only Block945. A length of 0 becomes 1 m, points left outside the
// smaller room are not moved, and no level is rewritten. A width of 40 is held at 10.
TEST_F(SoundFieldOps, ShrinkingTheRoomLeavesPointsAndLevelsAlone)
{
    SetSoundFieldPoint(SF_MAIN_L, -3.0f, 4.0f);
    const SoundFieldGeometry before = CurrentSoundFieldGeometry();
    const std::vector<uint8_t> levels = Block965.Snapshot();

    SetSoundFieldRoomSize(2, 0);

    const std::vector<SentReport> r = Sent();
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(IsBlock(r[0], 945));
    EXPECT_EQ(r[0].data[0], 2);
    EXPECT_EQ(r[0].data[1], 1);    // 0 m becomes 1 m
    EXPECT_EQ(r[0].data[4], 0x9E); // Main L still at -3.0, 4.0
    EXPECT_EQ(r[0].data[5], 0x28);
    SoundFieldGeometry expected = before;
    expected.width = 2;
    expected.length = 1;
    EXPECT_EQ(CurrentSoundFieldGeometry(), expected);
    EXPECT_EQ(Block965.Snapshot(), levels);

    SetSoundFieldRoomSize(40, 10);
    EXPECT_EQ(CurrentSoundFieldGeometry().width, 10);
}

// Speaker points are 1..8, so 9 and -1 are ignored. The listener has no level, so asking for one
// returns 0 and sends nothing.
TEST_F(SoundFieldOps, BadPointNumbersDoNothing)
{
    const SoundFieldGeometry before = CurrentSoundFieldGeometry();
    MoveSoundFieldPoint(9, {1, 1}, SoundFieldMove::Dragged);
    MoveSoundFieldPoint(-1, {1, 1}, SoundFieldMove::Typed);
    EXPECT_EQ(WriteSoundFieldLevel(SF_LISTENER, {0, 0}), 0.0f);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(CurrentSoundFieldGeometry(), before);
}

// Each speaker waits for the farthest one, which gets the least delay, 1.5 ms. The others add
// about 2.9 ms per metre they are closer, rounded to a tenth and held at 100 ms. At start-up the
// centre is 0.41 m closer than the mains, so it gets 1.5 + 1.2 = 2.7 ms.
TEST(DelaysFromPositions, FarthestSpeakerGetsTheLeastAndTheOthersWaitForIt)
{
    struct Case
    {
        const char* what;
        SoundFieldGeometry geometry;
        // By delay row: Main L, Main R, Center, Sub, Rear L, Rear R, Top L, Top R.
        std::array<float, kDelayChannelCount> ms;
    };
    const SoundFieldGeometry start = DefaultSoundFieldGeometry();
    SoundFieldGeometry onMainR = start;
    onMainR.points[SF_LISTENER] = {1.0f, 1.0f};
    SoundFieldGeometry circle = start;
    // Every speaker lies 2 m from the listener at the centre, so all get the same least delay.
    for (int p = 1; p <= 8; ++p) {
        const double a = p * 0.7;
        circle.points[static_cast<size_t>(p)] = {static_cast<float>(2.0 * std::cos(a)),
                                                 static_cast<float>(2.0 * std::sin(a))};
    }
    // One speaker 35.9 m away and the others on the listener: 106 ms, held at 100.
    SoundFieldGeometry far = start;
    for (auto& point : far.points) {
        point = {12.7f, 12.7f};
    }
    far.points[SF_REAR_L] = {-12.7f, -12.7f};
    SoundFieldGeometry sideways = start;
    sideways.points[SF_LISTENER] = {-1.0f, 0.0f};

    const Case cases[] = {
        // Mains and rears sqrt(2) m away, centre and sub 1 m, tops 0.5 m.
        {"start-up plan", start, {1.5f, 1.5f, 2.7f, 2.7f, 1.5f, 1.5f, 4.2f, 4.2f}},
        // Rear L is farthest (2.83 m); Main R sits on the listener.
        {"listener on Main R", onMainR, {3.9f, 9.7f, 6.8f, 3.2f, 1.5f, 3.9f, 4.5f, 6.5f}},
        {"all at one distance", circle, {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f}},
        {"beyond 100 ms", far, {100.0f, 100.0f, 100.0f, 100.0f, 1.5f, 100.0f, 100.0f, 100.0f}},
        // Main R and Rear R 2.24 m away, Main L and Rear L 1 m, the tops 0.5 and 1.5 m.
        {"listener to the left", sideways, {5.1f, 1.5f, 3.9f, 3.9f, 5.1f, 1.5f, 6.6f, 3.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DelaysFromPositions(c.geometry), c.ms);
    }
}

// The delays go through the delay page's setters, which switch every channel on, including the two
// switched off above, and overwrite Main L's 40 ms. A second call with nothing changed sends
// nothing.
TEST_F(SoundFieldOps, DelaysFromPositionsGoThroughTheDelaySettersAndSwitchEveryDelayOn)
{
    SetChannelDelayOn(DELAY_CH_SUB, false);
    SetChannelDelayOn(DELAY_CH_TOP_R, false);
    ApplyChannelDelay(DELAY_CH_MAIN_L, 40.0);
    SetSoundFieldPoint(SF_LISTENER, 1.0f, 1.0f);
    sink.Clear();

    const auto delays = SetDelaysFromPositions();
    const std::array<float, kDelayChannelCount> expected = {3.9f, 9.7f, 6.8f, 3.2f,
                                                            1.5f, 3.9f, 4.5f, 6.5f};
    EXPECT_EQ(delays, expected);
    for (int ch = 0; ch < kDelayChannelCount; ++ch) {
        SCOPED_TRACE(DelayChannelName(ch));
        EXPECT_EQ(ChannelDelay(ch), expected[static_cast<size_t>(ch)]);
        EXPECT_TRUE(ChannelDelayOn(ch));
    }
    // Main L's delay goes out in samples at 48 kHz (3.9 ms: 187), as the delay page sends it.
    const std::vector<SentReport> w = ParamWrites();
    ASSERT_FALSE(w.empty());
    EXPECT_TRUE(w[0].Is(5, 21));
    EXPECT_EQ(w[0].Word(0), 187u);
    sink.Clear();
    SetDelaysFromPositions();
    EXPECT_EQ(sink.Count(), 0u) << "a second time changes nothing";
}
