// The gutter follows the page-count estimate; sizes and leading follow font and trim.
#include <gtest/gtest.h>

#include "export/request/PageGeometry.h"

namespace {

using namespace orv::exporting;

TEST(PageGeometry, TrimTablesAndSymmetricMarginsWithoutPrintLayout) {
    // Trim 99 still gets a height of 9.0 and a margin of 0.625 instead of an error.
    EXPECT_FLOAT_EQ(MapPageWidth(4), 6.14f);
    EXPECT_FLOAT_EQ(MapPageHeight(99), 9.0f);
    EXPECT_FLOAT_EQ(MapOutsideMargin(99), 0.625f);
    ExportRequest request;
    request.OutsideMargin = MapOutsideMargin(3);
    // Without print layout the inside margin equals the request's outside margin, so the page is
    // symmetric and no chapters are needed.
    EXPECT_FLOAT_EQ(MapInsideMargin(3, false, {}, request), 0.75f);
}

TEST(PageGeometry, EstimatedPagesChooseTheGutter) {
    EXPECT_EQ(EstimatePageCount(20000, 10.5, 1.32f, 5, 8, 0.5), 56);
    EXPECT_EQ(EstimatePageCount(150000, 11.5, 1.30f, 6, 9, 0.75), 379);
    // No words give 0 pages, whereas 100 words with a zero font size and leading still give 1.
    EXPECT_EQ(EstimatePageCount(0, 12, 1.5, 6, 9, 0.75), 0);
    EXPECT_EQ(EstimatePageCount(100, 0, 0, 6, 9, 0.75), 1);  // no words fit: NaN and infinity read safely

    ExportRequest request;
    request.FontSize = 10.5;
    request.LineHeight = 1.32f;
    request.PageWidth = 5;
    request.PageHeight = 8;
    request.OutsideMargin = 0.5f;
    ExportChapter chapter;
    // Three words keep the estimate tiny. The chapter is passed as its own argument, and
    // request.Chapters stays empty.
    chapter.Scenes.push_back(delta::QuillDelta{std::vector<delta::QuillOp>{
        {delta::QuillInsert{std::string("word word word\n"), std::nullopt}, std::nullopt}}});
    EXPECT_FLOAT_EQ(MapInsideMargin(0, true, {chapter}, request), 0.625f);
    request.PageWidth = 8.5;
    request.PageHeight = 11;
    request.OutsideMargin = 1;
    // With an outside margin of 1 the gutter is 1.0 too, not the 0.625 of the smaller page.
    EXPECT_FLOAT_EQ(MapInsideMargin(5, true, {chapter}, request), 1.0f);
}

TEST(PageGeometry, TypeDefaultsAndSink) {
    // A size of zero or below means "use the default", while a positive one such as 9.5 wins.
    EXPECT_DOUBLE_EQ(ExportTypography::ResolveFontSize(3, 0, 0), 11.0);
    EXPECT_DOUBLE_EQ(ExportTypography::ResolveFontSize(2, 5, -1), 13.0);
    EXPECT_DOUBLE_EQ(ExportTypography::ResolveFontSize(2, 5, 9.5), 9.5);
    EXPECT_FLOAT_EQ(ExportTypography::ResolveLineHeight(77, 0), 1.32f);
    ExportRequest request;
    request.PageHeight = 8.5f;
    // The sink grows with page height: 0.25 at 8.0, 0.30 at 8.5 and 0.33 at 9.21.
    EXPECT_DOUBLE_EQ(GetChapterSinkFraction(request), 0.30);
    request.PageHeight = 9.21f;
    EXPECT_DOUBLE_EQ(GetChapterSinkFraction(request), 0.33);
    request.PageHeight = 8.0f;
    EXPECT_DOUBLE_EQ(GetChapterSinkFraction(request), 0.25);
}

}  // namespace
