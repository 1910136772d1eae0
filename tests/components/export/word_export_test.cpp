/*
 * Calls the word-processor export directly and reads the written document back to compare its
 * contents. parseOdf reduces the content XML to loose paragraphs and tables of cell texts, so the
 * cases do not depend on styles or layout. What was opened and what was reported comes from the
 * fixture's opened_ and msgs_.
 */
#include <QFile>
#include <QXmlStreamReader>

#include "components/export/word_export_ui.h"
#include "export_test_support.h"

using namespace qv;
using namespace exporttest;

namespace {

// The paragraphs outside tables and the rows of each table, as texts.
struct OdfText {
    QStringList paragraphs;
    QList<QList<QStringList>> tables;  // table -> row -> cell texts
};

// Makes one pass over the XML. Rows and cells are added to the latest table as they start, and a
// paragraph's text is stored when it ends, in the latest cell inside a table or in the paragraph
// list outside one.
OdfText parseOdf(const QByteArray& xml) {
    OdfText out;
    QXmlStreamReader rd(xml);
    int tableDepth = 0;
    QString text;
    bool inPara = false;
    // The loop also ends on malformed XML, since the reader then reports the end; the result holds
    // what was read up to there.
    while (!rd.atEnd()) {
        rd.readNext();
        const QStringView name = rd.name();
        if (rd.isStartElement()) {
            // The end branch makes the same name and prefix test, which keeps tableDepth balanced.
            if (name == u"table" && rd.prefix() == u"table") {
                ++tableDepth;
                out.tables.append(QList<QStringList>());
            } else if (name == u"table-row") {
                out.tables.last().append(QStringList());
            } else if (name == u"table-cell") {
                // The cell exists before its text arrives, so an empty cell still counts in its
                // row.
                out.tables.last().last().append(QString());
            } else if (name == u"p" || name == u"h") {
                inPara = true;
                text.clear();
            }
        } else if (rd.isCharacters() && inPara) {
            text += rd.text();
        } else if (rd.isEndElement()) {
            if (name == u"table" && rd.prefix() == u"table") {
                --tableDepth;
            } else if (name == u"p" || name == u"h") {
                inPara = false;
                // Text is appended, so several paragraphs in one cell run together without a
                // separator.
                if (tableDepth > 0)
                    out.tables.last().last().last() += text;
                else
                    out.paragraphs << text;
            }
        }
    }
    return out;
}

}  // namespace

class WordExport : public ExportFixture {};

TEST_F(WordExport, ThreeVisibleColumnsTwoRecordsGiveAThreeByThreeTable) {
    Grid g = makeGrid({
        {"Code", "编号", FieldType::String, {"A01", "B02"}},
        {"Cost", "成本", FieldType::Float, {1.5, 2.5}, false},
        {"Name", "名称", FieldType::String, {"螺丝", "<垫圈&>"}},
        {"Used", "停用", FieldType::Boolean, {true, 0}},
    });
    const ExportSource src = g.source();
    // The name has no suffix and comes out as list.odt; the next case passes t.odt, which stays as
    // it is.
    ASSERT_TRUE(ExportToWord(src, QString(), QString(), path("list")));
    EXPECT_EQ(opened_, QStringList{path("list.odt")});
    EXPECT_TRUE(msgs_->shown().isEmpty());

    const OdfText doc = parseOdf(odfContent(path("list.odt")));
    ASSERT_EQ(doc.tables.size(), 1);
    // Four columns less the hidden one give three, and the title row plus two records give three
    // rows. Booleans become words, with 0 read as false, and the markup characters in the last
    // name survive the round trip.
    EXPECT_EQ(doc.tables[0], (QList<QStringList>{{"编号", "名称", "停用"}, {"A01", "螺丝", "是"}, {"B02", "<垫圈&>", "否"}}));
}

TEST_F(WordExport, TitleBeforeAndFooterAfterTheTable) {
    Grid g = makeGrid({{"Code", "编号", FieldType::String, {"A01"}}});
    const ExportSource src = g.source();
    ASSERT_TRUE(ExportToWord(src, QStringLiteral("商品清单"), QStringLiteral("制表：张三"), path("t.odt")));
    const OdfText doc = parseOdf(odfContent(path("t.odt")));
    ASSERT_EQ(doc.tables.size(), 1);
    EXPECT_EQ(doc.tables[0], (QList<QStringList>{{"编号"}, {"A01"}}));
    // Only the first and last paragraphs are fixed; others may lie between them.
    ASSERT_GE(doc.paragraphs.size(), 2);
    EXPECT_EQ(doc.paragraphs.first(), QStringLiteral("商品清单"));
    EXPECT_EQ(doc.paragraphs.last(), QStringLiteral("制表：张三"));
}

TEST_F(WordExport, UnwritableFileIsReportedAndNothingOpens) {
    Grid g = makeGrid({{"Code", "编号", FieldType::String, {"A01"}}});
    const ExportSource src = g.source();
    EXPECT_FALSE(ExportToWord(src, QString(), QString(), path("missing/folder/x.odt")));
    EXPECT_TRUE(opened_.isEmpty());
    ASSERT_EQ(msgs_->shown().size(), 1);
    EXPECT_TRUE(msgs_->lastText().startsWith(QStringLiteral("无法写入文件：")));
}
