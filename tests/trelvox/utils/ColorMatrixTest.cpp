/*
 * Checks colour matrices that hold four output rows of five columns: red, green, blue and alpha
 * weights, then an offset on the 0 to 255 scale. Operations build the matrix up, and the tests
 * read it through 1-based at(), the flat array m, or filters made by getFilter(). Filters taken
 * from one matrix share values that a later getFilter() refreshes, so the order of edits and
 * getFilter() calls matters. The remaining tests send pixels and vectors through the result,
 * combine matrices, and check the colour deficiency presets.
 */
#include "trelvox/utils/ColorMatrix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/display/Filters.h"

using namespace trelvox::utils;

namespace {

using Row = std::array<double, 5>;

// Matrix rows and columns count from 1 while Row counts from 0, so column 5, the offset, lands in
// index 4.
Row row(const ColorMatrix& c, int r) { return {c.at(r, 1), c.at(r, 2), c.at(r, 3), c.at(r, 4), c.at(r, 5)}; }

// A tolerance of exactly 0 selects bitwise-strict comparison of values; anything else allows that
// much absolute error. Rows are numbered 1 to 4, as at() expects.
void expectRow(const ColorMatrix& c, int r, Row expected, double tol = 0) {
    Row got = row(c, r);
    for (int j = 0; j < 5; ++j) {
        if (tol == 0)
            EXPECT_EQ(got[std::size_t(j)], expected[std::size_t(j)]) << "row " << r << " col " << j + 1;
        else
            EXPECT_NEAR(got[std::size_t(j)], expected[std::size_t(j)], tol) << "row " << r << " col " << j + 1;
    }
}

// The three weights add up to 1, so a row made of them maps a grey to itself. The cases below
// compare some rows with these exactly, so changing a digit here breaks them.
const double LR = 0.212671, LG = 0.71516, LB = 0.072169;

}  // namespace

TEST(ColorMatrix, NewMatrixFilterIsTheIdentity) {
    ColorMatrix c;
    auto f = c.getFilter();
    std::array<double, 20> id = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    EXPECT_EQ(f->matrix, id);
    // The public matrix array is checked after getFilter(), and it must hold the same 20 values as
    // the filter.
    EXPECT_EQ(c.matrix, std::vector<double>(id.begin(), id.end()));
    c.adjustBrightness(0.5);
    auto f2 = c.getFilter();
    // Index 4 is the fifth column of the first row, the red offset: 0.5 * 255 = 127.5.
    EXPECT_EQ(f2->matrix[4], 127.5);
    EXPECT_EQ(c.matrix[4], 127.5);
    EXPECT_EQ(f->matrix, f2->matrix);  // the earlier filter carries the later values too
}

TEST(ColorMatrix, FiltersOfOneMatrixShareItsValues) {
    ColorMatrix c;
    auto first = c.getFilter();
    c.getFilter();  // dropped at once: nothing may write to it later
    // The copy is taken after filters exist. If it shared them with the source, the inversion
    // below would turn first's leading value from 1 to -1.
    ColorMatrix copy(c);
    copy.invert();
    copy.getFilter();
    EXPECT_EQ(first->matrix[0], 1);  // a copy's filters are its own
    c.setAlpha(0.5);
    auto last = c.getFilter();
    // Index 18 is row 4, column 4: 3 * 5 + 3. That is the weight of alpha in the alpha output.
    EXPECT_EQ(first->matrix[18], 0.5);
    EXPECT_EQ(last->matrix, first->matrix);
    auto held = first->clone();  // a clone keeps the values it had
    // The reset reaches the earlier filter by the next getFilter(), whose result can be discarded
    // because it is called here for its update.
    c.identity();
    c.getFilter();
    EXPECT_EQ(first->matrix[18], 1);
    // clone() hands back a base type pointer, so it is cast down to reach the matrix. The cast
    // holds because the cloned object is a ColorMatrixFilter.
    EXPECT_EQ(std::static_pointer_cast<platform::display::ColorMatrixFilter>(held)->matrix[18], 0.5);
}

// Chained operations feed the later one through the weights already present, and the earlier
// offset is not added. With setMultiplicators, alpha has weight 5; a contrast of 1 has weight 2
// and offset -128, giving 5 * 2 = 10 and 5 * -128 = -640. Inverting twice gives -1 * 255 = -255
// for the same reason. clearChannels(true) differs: it empties the red row and leaves the offsets
// of the others at 255.
TEST(ColorMatrix, OperationCases) {
    // In setChannels the low four bits of each argument pick red, green, blue and alpha as 1, 2, 4
    // and 8, and the picked channels share the weight equally. So 9 gives red and alpha 0.5 each,
    // 17 counts as 1, and 16 picks nothing and leaves a zero row.
    struct Case {
        const char* name;
        std::function<void(ColorMatrix&)> op;
        std::array<Row, 4> rows;
        // Zero demands exact equality, so the literals must match the arithmetic to the last bit:
        // average() yields 0.33333333, whereas averageRGB2Alpha() yields 1.0 / 3. The 1e-15
        // entries leave room for rounding in the last bits.
        double tol;
    } cases[] = {
        {"brightness",
         [](ColorMatrix& c) { c.adjustBrightness(0.5); },
         {{{1, 0, 0, 0, 127.5}, {0, 1, 0, 0, 127.5}, {0, 0, 1, 0, 127.5}, {0, 0, 0, 1, 0}}},
         0},
        {"brightness then saturation(1) drops the offsets",
         [](ColorMatrix& c) { c.adjustBrightness(0.5).adjustSaturation(1); },
         {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}}},
         0},
        {"hue 0",
         [](ColorMatrix& c) { c.adjustHue(0); },
         {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}}},
         1e-15},
        {"saturation 0",
         [](ColorMatrix& c) { c.adjustSaturation(0); },
         {{{LR, LG, LB, 0, 0}, {LR, LG, LB, 0, 0}, {LR, LG, LB, 0, 0}, {0, 0, 0, 1, 0}}},
         0},
        {"colorize red",
         [](ColorMatrix& c) { c.colorize(0xFF0000); },
         {{{LR, LG, LB, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}}},
         1e-15},
        {"colorize ignores the top byte",
         [](ColorMatrix& c) { c.colorize(int(0xAAFF0000u)); },
         {{{LR, LG, LB, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 0}}},
         1e-15},
        {"setChannels(15, 0, 3, 9)",
         [](ColorMatrix& c) { c.setChannels(15, 0, 3, 9); },
         {{{0.25, 0.25, 0.25, 0.25, 0}, {0, 0, 0, 0, 0}, {0.5, 0.5, 0, 0, 0}, {0.5, 0, 0, 0.5, 0}}},
         0},
        {"setChannels(16, 17, 0, 255)",
         [](ColorMatrix& c) { c.setChannels(16, 17, 0, 255); },
         {{{0, 0, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0.25, 0.25, 0.25, 0.25, 0}}},
         0},
        {"average()",
         [](ColorMatrix& c) { c.average(); },
         {{{0.33333333, 0.33333333, 0.33333333, 0, 0},
           {0.33333333, 0.33333333, 0.33333333, 0, 0},
           {0.33333333, 0.33333333, 0.33333333, 0, 0},
           {0, 0, 0, 1, 0}}},
         0},
        {"rotateRed(0) replaces",
         [](ColorMatrix& c) { c.adjustBrightness(1).invert().rotateRed(0); },
         {{{1, 0, 0, 0, 0}, {0, 1, -1, 0, 0}, {0, 1, 1, 0, 0}, {0, 0, 0, 1, 0}}},
         0},
        {"clearChannels(true)",
         [](ColorMatrix& c) { c.adjustBrightness(1).clearChannels(true); },
         {{{0, 0, 0, 0, 0}, {0, 1, 0, 0, 255}, {0, 0, 1, 0, 255}, {0, 0, 0, 1, 0}}},
         0},
        {"invert",
         [](ColorMatrix& c) { c.invert(); },
         {{{-1, 0, 0, 0, 255}, {0, -1, 0, 0, 255}, {0, 0, -1, 0, 255}, {0, 0, 0, 1, 0}}},
         0},
        {"invert twice keeps offsets of the second only",
         [](ColorMatrix& c) { c.invert().invert(); },
         {{{1, 0, 0, 0, -255}, {0, 1, 0, 0, -255}, {0, 0, 1, 0, -255}, {0, 0, 0, 1, 0}}},
         0},
        {"contrast",
         [](ColorMatrix& c) { c.adjustContrast(0.5); },
         {{{1.5, 0, 0, 0, -64}, {0, 1.5, 0, 0, -64}, {0, 0, 1.5, 0, -64}, {0, 0, 0, 1, 0}}},
         0},
        {"threshold",
         [](ColorMatrix& c) { c.threshold(0.5); },
         {{{LR * 256, LG * 256, LB * 256, 0, -128},
           {LR * 256, LG * 256, LB * 256, 0, -128},
           {LR * 256, LG * 256, LB * 256, 0, -128},
           {0, 0, 0, 1, 0}}},
         0},
        {"luminance2Alpha",
         [](ColorMatrix& c) { c.luminance2Alpha(); },
         {{{0, 0, 0, 0, 255}, {0, 0, 0, 0, 255}, {0, 0, 0, 0, 255}, {LR, LG, LB, 0, 0}}},
         0},
        {"averageRGB2Alpha",
         [](ColorMatrix& c) { c.averageRGB2Alpha(); },
         {{{0, 0, 0, 0, 255}, {0, 0, 0, 0, 255}, {0, 0, 0, 0, 255}, {1.0 / 3, 1.0 / 3, 1.0 / 3, 0, 0}}},
         0},
        {"alpha ops",
         [](ColorMatrix& c) { c.setAlpha(0.5).invertAlpha(); },
         {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, -0.5, 127.5}}},
         0},
        {"thresholdAlpha",
         [](ColorMatrix& c) { c.thresholdAlpha(0.25, 8); },
         {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 8, -2}}},
         0},
        {"multiplicators",
         [](ColorMatrix& c) { c.setMultiplicators(2, 3, 4, 5).adjustAlphaContrast(1); },
         {{{2, 0, 0, 0, 0}, {0, 3, 0, 0, 0}, {0, 0, 4, 0, 0}, {0, 0, 0, 10, -640}}},
         0},
        {"shearGreen",
         [](ColorMatrix& c) { c.shearGreen(0.1, 0.2); },
         {{{1, 0, 0, 0, 0}, {0.1, 1, 0.2, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}}},
         0},
        {"rotateBlue(60)",
         [](ColorMatrix& c) { c.rotateBlue(60); },
         {{{std::cos(60 * 0.01745329251994278), -std::cos(60 * 0.01745329251994278), 0, 0, 0},
           {std::cos(60 * 0.01745329251994278), std::cos(60 * 0.01745329251994278), 0, 0, 0},
           {0, 0, 1, 0, 0},
           {0, 0, 0, 1, 0}}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh identity matrix for each case keeps one operation from affecting the next.
        ColorMatrix cm;
        c.op(cm);
        for (int r = 0; r < 4; ++r) expectRow(cm, r + 1, c.rows[std::size_t(r)], c.tol);
    }
}

TEST(ColorMatrix, LumaVariablesAreReadWhenTheOperationRuns) {
    // The luma weights are shared by all matrices, so the old value has to be put back. EXPECT_EQ
    // lets the test go on after a failure, which means the restore is still reached; an ASSERT
    // here could return early and leave 0.5 for later tests.
    double saved = ColorMatrix::LUMA_R;
    ColorMatrix::LUMA_R = 0.5;
    ColorMatrix c;
    c.desaturate();
    EXPECT_EQ(c.at(1, 1), 0.5);
    ColorMatrix::LUMA_R = saved;
}

TEST(ColorMatrix, ApplyMatrixAndVectors) {
    ColorMatrix id;
    // Arguments run alpha, red, green, blue, here on the 0 to 255 scale. Results are rounded and
    // then limited: 254.5 becomes 255, 255.7 would be 256 and stops at 255, and -0.7 ends at 0.
    ARGB px(254.5, 255.7, -0.7, 100.4);
    id.applyMatrix(px, px);  // target may be the source
    EXPECT_EQ(px.a, 255);
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.g, 0);
    EXPECT_EQ(px.b, 100);
    ARGB nan(std::nan(""), 1, 1, 1), out;
    id.applyMatrix(nan, out);
    // A channel that is not a number comes out as 0.
    EXPECT_EQ(out.a, 0);

    ColorMatrix br;
    br.adjustBrightness(0.1);
    // Missing entries count as 0 and the vector grows to four. Red is 10 + 25.5, green and blue
    // get the offset alone, and alpha stays 0.
    std::vector<double> v{10};
    br.transformVector(v);
    EXPECT_EQ(v, (std::vector<double>{10 + 25.5, 25.5, 25.5, 0}));
    // toArray() fills the first 20 places and must leave the rest of a longer vector alone.
    std::vector<double> longer(25, 7.0);
    br.toArray(longer);
    EXPECT_EQ(longer[4], 25.5);
    EXPECT_EQ(longer[24], 7.0);
}

TEST(ColorMatrix, MulAndBlend) {
    ColorMatrix a, b;
    // Brightness and contrast come last so that both matrices end with nonzero offsets, which the
    // blend check at the end relies on.
    a.adjustSaturation(0.3).adjustBrightness(0.2);
    b.adjustHue(40).adjustContrast(0.1);
    ColorMatrix separate;
    ColorMatrix::mulMatrixMatrix(a, b, separate);
    ColorMatrix inPlace = a;
    // The target is also the left operand, so a product written in place before all inputs were
    // read would differ from the separate one.
    ColorMatrix::mulMatrixMatrix(inPlace, b, inPlace);
    EXPECT_EQ(separate.m, inPlace.m);
    ColorMatrix viaMul = a;
    viaMul.mul(b.m);
    EXPECT_EQ(viaMul.m, separate.m);

    ColorMatrix blend;
    ColorMatrix::blendMatrixMatrix(a, b, blend, 0.25);
    // The blend amount is the share of the second matrix: 0.25 takes a quarter of b and three
    // quarters of a.
    EXPECT_EQ(blend.m[4], a.m[4] * 0.75 + b.m[4] * 0.25);
}

TEST(ColorMatrix, HueRotationEndsAsRotationThenPostHue) {
    ColorMatrix c;
    // This offset must leave no trace, since the expected matrix below is built from a new one
    // without any brightness.
    c.adjustBrightness(0.3);
    c.rotateHue(30);
    EXPECT_TRUE(c.hueInitialized);
    ColorMatrix expected;
    expected.rotateBlue(30);
    expected.mul(c.postHue->m);
    EXPECT_EQ(c.m, expected.m);
    ColorMatrix rot45;
    rot45.rotateRed(45);
    // postHue is prepared as a 45 degree red rotation and must not depend on the 30 degrees asked
    // for.
    EXPECT_EQ(c.postHue->m, rot45.m);
    EXPECT_NEAR(rot45.at(2, 2), 0.7071067811865639, 1e-15);
}

TEST(ColorDeficiency, NamesAndTable) {
    EXPECT_EQ(toString(ColorDeficiencyTypes::Tritanomaly), "ColorDeficiencyTypes.Tritanomaly");
    EXPECT_EQ(colorDeficiencyByName("Deuteranomaly"), ColorDeficiencyTypes::Deuteranomaly);
    // Lookup is case sensitive, and an unknown name gives an empty optional.
    EXPECT_FALSE(colorDeficiencyByName("deuteranomaly").has_value());
    EXPECT_EQ(int(*colorDeficiencyByName("Achromatomaly")), 7);

    ColorMatrix a;
    a.applyColorDeficiency(ColorDeficiencyTypes::Achromatopsia);
    for (int r = 1; r <= 3; ++r) expectRow(a, r, {0.299, 0.587, 0.114, 0, 0});
    expectRow(a, 4, {0, 0, 0, 1, 0});

    ColorMatrix am;
    am.applyColorDeficiency(ColorDeficiencyTypes::Achromatomaly);
    std::vector<double> white{255, 255, 255, 255};
    am.transformVector(white);
    EXPECT_NEAR(white[0], 255, 1e-9);
    EXPECT_NEAR(white[1], 255, 1e-9);
    // The blue weights of this kind add up to 0.999, so white yields 255 * 0.999 = 254.745.
    EXPECT_NEAR(white[2], 254.745, 1e-9);

    // A grey that survives unchanged shows that the weights of each colour row add up to 1. Kind 7
    // is outside the range because its blue row falls short of that, and kind 6 is passed over.
    for (int i = 0; i < 7; ++i) {
        if (i == 6) continue;
        ColorMatrix c;
        c.applyColorDeficiency(ColorDeficiencyTypes(i));
        std::vector<double> grey{100, 100, 100, 255};
        c.transformVector(grey);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(grey[std::size_t(k)], 100, 1e-9) << colorDeficiencyName(ColorDeficiencyTypes(i));
    }
    ColorMatrix p;
    p.adjustBrightness(0.5).applyColorDeficiency(ColorDeficiencyTypes::Protanopia);
    // The earlier brightness offset of 127.5 must be gone from every row once the preset is
    // applied.
    for (int r = 1; r <= 4; ++r) EXPECT_EQ(p.at(r, 5), 0);
    expectRow(p, 1, {0.567, 0.433, 0, 0, 0});
    expectRow(p, 3, {0, 0.242, 0.758, 0, 0});

    ColorMatrix out;
    out.adjustBrightness(0.5);
    auto before = out.m;
    out.applyColorDeficiency(ColorDeficiencyTypes(8));  // no such kind: unchanged
    EXPECT_EQ(out.m, before);
}
