/*
 * Unit tests for TPictureModel, the picture editor's model, and for the vector-object codec
 * (EncodeVectorObjects and DecodeVectorObjects). Each model test loads a plainly filled image and
 * drives tools through model calls alone: eraser, manual whitening, crop, text, line and box
 * objects, pasted layers, and brightness. They check pixels, sizes, states and the bounded
 * undo/redo history. Codec tests round-trip objects at the coordinate limit and at large sizes,
 * refuse malformed JSON, keep pasted copies inside the readable range, and replay a fuzz corpus
 * read from disk.
 */
#include "questionbank/uPictureModel.h"
#include "platform/imaging/Resample.h"
#include "tests/support/TextPicture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>

namespace {

QImage filled(int w, int h, QRgb c)
{
    // RGB32 carries no alpha, so every pixel starts opaque.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

const QRgb kGrey = qRgb(120, 120, 120);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Forces the alpha byte to 0xff, so pixels of any format compare against the opaque qRgb
// constants.
QRgb at(const TPictureModel& m, int x, int y) { return m.Picture().pixel(x, y) | 0xff000000; }

} // namespace

TEST(PictureModel, StartsAt300DpiWhateverQImageSays)
{
    TPictureModel m;
    QImage img = filled(10, 10, kGrey);
    // The image claims 3780 dots per metre, yet the model reports 300 dpi regardless.
    img.setDotsPerMeterX(3780); // 96 dpi
    m.LoadImage(img);
    EXPECT_EQ(m.Dpi(), 300);
    const QImage prepared = m.PrepareOcrImage();
    EXPECT_EQ(prepared.size(), QSize(30, 30));
    EXPECT_EQ(prepared.format(), QImage::Format_Grayscale8);
}

TEST(PictureModel, EraserDiscFollowsTheMouseAndWhitensOnlyWhilePressed)
{
    TPictureModel m;
    m.LoadImage(filled(100, 80, kGrey));
    // A 15 pixel eraser with transparent corners and a white centre.
    m.ArmEraser(15);
    ASSERT_EQ(m.State(), otEraser);
    ASSERT_TRUE(m.HasBrush());
    EXPECT_EQ(m.Brush()->image.size(), QSize(15, 15));
    // Corners of the brush are transparent, its centre opaque white.
    EXPECT_EQ(qAlpha(m.Brush()->image.pixel(0, 0)), 0);
    EXPECT_EQ(m.Brush()->image.pixel(7, 7), kWhite);

    // An unpressed move only positions the brush, its top-left 7 pixels up and left of the mouse:
    // (50-7, 40-7) = (43, 33). The picture is untouched.
    m.MoveBrush({50, 40}, false);
    EXPECT_EQ(m.Brush()->pos, QPoint(43, 33));
    EXPECT_EQ(at(m, 50, 40), kGrey);

    m.EraserStrokeBegins();
    m.MoveBrush({50, 40}, true);
    // The two discs span x 43..57 and 53..67, so the whitened run is 43..67. The lines below probe
    // one pixel inside and outside each edge.
    m.MoveBrush({60, 40}, true);
    // 15 across, centred on the mouse: x 43..57 on the first point's row.
    EXPECT_EQ(at(m, 43, 40), kWhite);
    EXPECT_EQ(at(m, 42, 40), kGrey);
    EXPECT_EQ(at(m, 67, 40), kWhite);
    EXPECT_EQ(at(m, 68, 40), kGrey);
    EXPECT_EQ(at(m, 50, 33), kWhite);
    EXPECT_EQ(at(m, 50, 32), kGrey);
    EXPECT_EQ(at(m, 43, 33), kGrey); // outside the disc
    // A single Undo reverts both pressed moves, and the brush survives it.
    m.Undo();
    EXPECT_EQ(at(m, 50, 40), kGrey);
    EXPECT_TRUE(m.HasBrush());
}

TEST(PictureModel, EraserBrushNeverBurnsIntoThePicture)
{
    TPictureModel m;
    m.LoadImage(filled(40, 40, kGrey));
    m.ArmEraser(9);
    m.MoveBrush({20, 20}, false);
    // Neither merging nor flattening burns the brush into the picture.
    m.MergeLayers();
    m.Flatten();
    EXPECT_EQ(at(m, 20, 20), kGrey);
    EXPECT_EQ(m.Flattened().pixel(20, 20), kGrey);
    m.ArmEraser(21); // a new width replaces the brush
    EXPECT_EQ(m.Brush()->image.width(), 21);
    // The re-armed brush is the second layer, above the picture.
    EXPECT_EQ(m.Layers().size(), 2);
    // Taking the picture for the document excludes the brush and leaves the model with no brush.
    EXPECT_EQ(m.PictureForDocument().pixel(20, 20), kGrey);
    EXPECT_FALSE(m.HasBrush());
}

TEST(PictureModel, RightClickLeavesEveryToolButManualWhitening)
{
    TPictureModel m;
    m.LoadImage(filled(40, 40, kGrey));
    m.ArmEraser(5);
    m.SetSelection({1, 1, 5, 5});
    // Clears the eraser and selection and returns to scrolling.
    m.ClearAll();
    EXPECT_EQ(m.State(), otNone);
    EXPECT_FALSE(m.HasBrush());
    EXPECT_FALSE(m.Selection());
    EXPECT_EQ(m.Interaction(), TInteraction::Scroll);
    m.ManualWhiten(100);
    // In manual whitening, ClearAll keeps the state.
    m.ClearAll();
    EXPECT_EQ(m.State(), otM_PiaoBai);
}

TEST(PictureModel, SixUndoWorthyStepsLeaveFiveUndoable)
{
    TPictureModel m;
    m.LoadImage(filled(20, 20, kGrey));
    for (int i = 0; i < 6; ++i) {
        TVectorObject box;
        box.kind = TVectorKind::Box;
        box.rect = QRectF(i, i, 2, 2);
        box.fill = Qt::white;
        m.AddObject(box);
    }
    ASSERT_EQ(m.Objects().size(), 6);
    // Six steps are taken but only five are kept: the first drops out of the history.
    EXPECT_EQ(m.UndoCount(), 5);
    for (int i = 0; i < 6; ++i)
        m.Undo();
    // Six undos stop after five, so the first box stays; two redos then bring back boxes two and
    // three.
    EXPECT_EQ(m.Objects().size(), 1); // the first step is beyond the limit
    m.Redo();
    m.Redo();
    EXPECT_EQ(m.Objects().size(), 3);
}

TEST(PictureModel, DeletingObjectsIsOneUndoableStep)
{
    TPictureModel m;
    m.LoadImage(filled(50, 50, kGrey));
    QList<int> handles;
    for (int i = 0; i < 3; ++i) {
        TVectorObject line;
        line.kind = TVectorKind::Line;
        line.line = QLineF(0, i * 10, 40, i * 10);
        line.pen = Qt::red;
        handles.append(m.AddObject(line));
    }
    m.SelectObjects(handles);
    // Removes all three selected lines in one step, so one Undo restores them all.
    m.DeleteSelectedObjects();
    EXPECT_TRUE(m.Objects().isEmpty());
    m.Undo();
    EXPECT_EQ(m.Objects().size(), 3);
}

TEST(PictureModel, FlatteningDrawsObjectsAndMergesLayersOntoBlack)
{
    TPictureModel m;
    m.LoadImage(filled(100, 100, kGrey));
    m.PastePicture(filled(20, 20, qRgb(0, 0, 255)));
    ASSERT_EQ(m.Layers().size(), 2);
    // The 20 by 20 layer now reaches (110, 110), so flattening grows the picture to 110 by 110.
    m.MoveLayer(1, {90, 90});
    TVectorObject box;
    box.kind = TVectorKind::Box;
    box.rect = QRectF(10, 10, 20, 20);
    box.fill = Qt::white;
    m.AddObject(box);
    m.SetSelection({0, 0, 5, 5});
    // Flattening burns in the box, merges the layers and drops the selection. Area covered by no
    // layer, such as (105, 5), comes out black.
    m.Flatten();
    EXPECT_EQ(m.Layers().size(), 1);
    EXPECT_TRUE(m.Objects().isEmpty());
    EXPECT_FALSE(m.Selection());
    EXPECT_EQ(m.PictureSize(), QSize(110, 110));
    EXPECT_EQ(at(m, 105, 5), kBlack);           // covered by no layer
    EXPECT_EQ(at(m, 100, 100), qRgb(0, 0, 255)); // the pasted picture
    EXPECT_EQ(at(m, 20, 20), kWhite);            // the covering box
    EXPECT_EQ(at(m, 50, 50), kGrey);
}

TEST(PictureModel, PendingBrightnessShowsAtOnceAndBurnsInWhenFlattened)
{
    TPictureModel m;
    m.LoadImage(filled(10, 10, kGrey));
    m.ChangeBrightness(30);
    const int undo = m.UndoCount();
    // A second move of the same bar replaces the pending value without a new undo step. The
    // picture itself stays 120 while the composite shows 120+50 = 170.
    m.ChangeBrightness(50); // same track bar again: only the setting moves
    EXPECT_EQ(m.UndoCount(), undo);
    EXPECT_EQ(at(m, 1, 1), kGrey);
    EXPECT_EQ(m.Composite().pixel(1, 1), qRgb(170, 170, 170));
    // Switching bars burns the pending brightness in and resets the setting to 0. After one Undo
    // the composite still shows 170; after a second it is back to grey.
    m.ChangeContrast(0); // the other bar flattens first
    EXPECT_EQ(at(m, 1, 1), qRgb(170, 170, 170));
    EXPECT_EQ(m.Brightness(), 0);
    m.Undo();
    EXPECT_EQ(m.Composite().pixel(1, 1), qRgb(170, 170, 170));
    m.Undo();
    EXPECT_EQ(m.Composite().pixel(1, 1), kGrey);
}

TEST(PictureModel, ManualWhiteningStartsFromTheSnapshotEachTime)
{
    QImage img(4, 1, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(100, 100, 100));
    img.setPixel(1, 0, qRgb(101, 101, 101));
    img.setPixel(2, 0, qRgb(140, 140, 140));
    img.setPixel(3, 0, qRgb(200, 200, 200));
    TPictureModel m;
    m.LoadImage(img);
    // At threshold 100, the pixel at 100 turns black and 101 turns white, so values at or below
    // the threshold go black.
    m.ManualWhiten(100);
    const QImage at100 = m.Picture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(at100.pixel(0, 0), kBlack);
    EXPECT_EQ(at100.pixel(1, 0), kWhite);
    m.ManualWhiten(150);
    EXPECT_EQ(at(m, 2, 0), kBlack);
    // Returning to 100 gives exactly the first result, so each call starts from the snapshot, not
    // from the already whitened picture.
    m.ManualWhiten(100);
    EXPECT_EQ(m.Picture().convertToFormat(QImage::Format_RGB32), at100);
    m.ManualWhiten(255);
    EXPECT_EQ(at(m, 3, 0), kBlack);
    // One Undo restores the original 140 rather than the 150 result, so the repeated calls do not
    // stack as separate undo steps.
    m.Undo();
    EXPECT_EQ(at(m, 2, 0), qRgb(140, 140, 140));
}

TEST(PictureModel, ManualWhiteningOfSelectionsKeepsEarlierRectangles)
{
    TPictureModel m;
    m.LoadImage(filled(10, 10, kGrey));
    m.SetSelection({0, 0, 3, 3});
    m.ManualWhiten(200); // grey 120 -> black inside
    m.SetSelection({5, 5, 3, 3});
    // Each rectangle is whitened in turn and earlier ones keep their result. The pixel at (4, 4),
    // between them, is untouched, and the selection stays.
    m.ManualWhiten(200);
    EXPECT_EQ(at(m, 1, 1), kBlack);
    EXPECT_EQ(at(m, 6, 6), kBlack);
    EXPECT_EQ(at(m, 4, 4), kGrey);
    EXPECT_TRUE(m.Selection());
}

TEST(PictureModel, ManualWhiteningTakesANewSnapshotAfterTheWhenPictureChanged)
{
    TPictureModel m;
    m.LoadImage(filled(6, 4, kGrey));
    m.ManualWhiten(50); // all white
    // Rotating keeps the whitening state but makes the picture 4 by 6, so the next call must
    // snapshot the rotated picture.
    m.Rotate(90);       // leaves the state, changes the picture
    ASSERT_EQ(m.State(), otM_PiaoBai);
    ASSERT_EQ(m.PictureSize(), QSize(4, 6));
    m.ManualWhiten(50);
    EXPECT_EQ(m.PictureSize(), QSize(4, 6)); // not the stale 6x4 snapshot
}

TEST(PictureModel, CropOnlyWhileTheCropToolIsArmed)
{
    TPictureModel m;
    m.LoadImage(filled(50, 40, kGrey));
    m.SetSelection({5, 5, 10, 8});
    // With a selection in another state, CropTool changes nothing.
    m.CropTool(); // another state: nothing
    EXPECT_EQ(m.PictureSize(), QSize(50, 40));
    m.ClearSelection();
    // With no selection it arms cropping and rectangle selection; the next call, made with a
    // selection, crops to it and clears it.
    m.CropTool();
    EXPECT_EQ(m.State(), otSel_Crop);
    EXPECT_EQ(m.Interaction(), TInteraction::SelectRect);
    m.SetSelection({5, 5, 10, 8});
    m.CropTool();
    EXPECT_EQ(m.PictureSize(), QSize(10, 8));
    EXPECT_FALSE(m.Selection());
    m.Undo();
    EXPECT_EQ(m.PictureSize(), QSize(50, 40));
}

TEST(PictureModel, TextToolSelectsAfterOneBoxAndTextAddSitsAt30)
{
    TPictureModel m;
    m.LoadImage(filled(300, 200, kGrey));
    m.ArmText(22);
    TVectorObject t = m.NewObjectTemplate();
    t.rect = QRectF(10, 10, 100, 40);
    t.text = QStringLiteral("abc");
    // Once one text box is drawn, the interaction switches to selecting objects.
    m.NewObject(t);
    EXPECT_EQ(m.Interaction(), TInteraction::SelectObjects);
    // An added text sits at (30, 30), is 200 by 36, bold with white fill, and takes the given font
    // size.
    const int h = m.ObjTextAdd(20, QStringLiteral("pasted"));
    const TVectorObject* o = m.Object(h);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->rect, QRectF(30, 30, 200, 36));
    EXPECT_EQ(o->fontSize, 20);
    EXPECT_TRUE(o->bold);
    EXPECT_EQ(o->fill, QColor(Qt::white));
}

TEST(PictureModel, CopiedObjectsPasteFiftyPixelsRightAndDown)
{
    TPictureModel m;
    m.LoadImage(filled(300, 200, kGrey));
    m.ArmLine(QColor(139, 0, 0), 0); // a width of 0 still draws one pixel
    TVectorObject l = m.NewObjectTemplate();
    l.line = QLineF(10, 20, 110, 20);
    const int h = m.NewObject(l);
    // A pen width of 0 is stored as 1.
    EXPECT_EQ(m.Object(h)->penWidth, 1);
    m.SelectObjects({h});
    const QByteArray bytes = m.CopySelectedObjects();
    EXPECT_TRUE(m.ObjPaste(bytes));
    ASSERT_EQ(m.Objects().size(), 2);
    // The paste is offset 50 both ways: (10,20)-(110,20) becomes (60,70)-(160,70). It keeps its
    // colour and becomes the only selected object.
    EXPECT_EQ(m.Objects().back().line, QLineF(60, 70, 160, 70));
    EXPECT_EQ(m.Objects().back().pen, QColor(139, 0, 0));
    EXPECT_EQ(m.SelectedObjects(), QList<int>{m.Objects().back().handle});
    m.Undo();
    EXPECT_EQ(m.Objects().size(), 1);
    // Bytes that are not objects are refused, and the interaction stays on selecting objects.
    EXPECT_FALSE(m.ObjPaste("not objects"));
    EXPECT_EQ(m.Interaction(), TInteraction::SelectObjects);
}

// Rounding must never carry a written coordinate past what the reader takes:
// a box's far corner is its corner plus its width.
TEST(VectorObjects, EveryObjectWrittenIsReadBack)
{
    const struct {
        const char* what;
        QRectF box;
    } cases[] = {
        {"far corner at the limit", QRectF(QPointF(-374625.1, 0), QPointF(kVectorCoordLimit, 10))},
        {"near corner at the limit", QRectF(QPointF(-kVectorCoordLimit, -kVectorCoordLimit), QPointF(0.3, 0.7))},
        {"the whole range", QRectF(QPointF(-kVectorCoordLimit, 1), QPointF(kVectorCoordLimit, 2))},
        {"a pupil's box", QRectF(12.5, 30, 200, 38)},
    };
    for (const auto& c : cases) {
        TVectorObject box;
        box.kind = TVectorKind::Box;
        box.fill = Qt::white;
        box.rect = c.box;
        QList<TVectorObject> back;
        // Each case must decode to one box whose left, right and bottom lie within 1e-6 of the
        // original.
        ASSERT_TRUE(DecodeVectorObjects(EncodeVectorObjects({box}), back)) << c.what;
        ASSERT_EQ(back.size(), 1) << c.what;
        EXPECT_NEAR(back[0].rect.left(), c.box.left(), 1e-6) << c.what;
        EXPECT_NEAR(back[0].rect.right(), c.box.right(), 1e-6) << c.what;
        EXPECT_NEAR(back[0].rect.bottom(), c.box.bottom(), 1e-6) << c.what;
    }
    // What the editor's fields allow (sizes up to 9999), a long pasted text
    // and more objects than a clipboard list holds: still read back.
    TVectorObject big;
    big.kind = TVectorKind::Text;
    big.rect = QRectF(0, 0, 200, 40);
    big.penWidth = 9999;
    big.fontSize = 9999;
    big.fontFamily = QString(300, u'宋');
    big.text = QString(30000, u'字');
    // 1500 objects, each with a 30000-character text. The decoder may return fewer objects or a
    // shortened text, so only a non-empty result, an exact first rectangle and a text prefix are
    // required.
    QList<TVectorObject> many(1500, big);
    QList<TVectorObject> back;
    ASSERT_TRUE(DecodeVectorObjects(EncodeVectorObjects(many), back));
    EXPECT_FALSE(back.isEmpty());
    EXPECT_EQ(back[0].rect, big.rect);
    EXPECT_TRUE(big.text.startsWith(back[0].text));
}

// A copy pasted near the edge of the range moves only as far as the range
// allows, so that it can be copied and pasted again.
TEST(PictureModel, PastedObjectsStayWithinTheRangeTheClipboardReads)
{
    // Each case gives a box and the offset its first paste should get: the usual 50 both ways,
    // shrunk so that right and bottom stay within L.
    const double L = kVectorCoordLimit;
    const struct {
        const char* what;
        QRectF box;
        QPointF moved;
    } cases[] = {
        {"anywhere else", QRectF(10, 20, 30, 40), {50, 50}},
        {"10 from the right edge", QRectF(QPointF(500, 0), QPointF(L - 10, 40)), {10, 50}},
        {"at the bottom edge", QRectF(QPointF(0, 100), QPointF(40, L)), {50, 0}},
        {"across the whole range", QRectF(QPointF(-L, -L), QPointF(L, L)), {0, 0}},
    };
    for (const auto& c : cases) {
        TPictureModel m;
        m.LoadImage(filled(50, 50, kGrey));
        m.ArmBox();
        TVectorObject box = m.NewObjectTemplate();
        box.rect = c.box;
        QByteArray bytes = EncodeVectorObjects({box});
        // Three rounds: each pasted copy is copied and pasted again, and must still end within the
        // limit.
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(m.ObjPaste(bytes)) << c.what << " paste " << round;
            const QRectF pasted = m.Objects().back().rect;
            if (round == 0) {
                EXPECT_NEAR(pasted.left() - c.box.left(), c.moved.x(), 1e-6) << c.what;
                EXPECT_NEAR(pasted.top() - c.box.top(), c.moved.y(), 1e-6) << c.what;
            }
            EXPECT_LE(pasted.right(), L + 1e-6) << c.what;
            EXPECT_LE(pasted.bottom(), L + 1e-6) << c.what;
            m.SelectObjects({m.Objects().back().handle});
            bytes = m.CopySelectedObjects();
        }
    }
}

// A text box drawn lower than one line of its font grows to its text when
// the text is set, and again when its font grows; it never shrinks.
TEST(PictureModel, TextBoxesGrowToTheirText)
{
    TPictureModel m;
    m.LoadImage(filled(400, 300, kGrey));
    m.ArmText(22);
    TVectorObject t = m.NewObjectTemplate();
    // The box is only 4 pixels high, lower than one line of the 22 font.
    t.rect = QRectF(10, 10, 150, 4);
    const int h = m.NewObject(t);
    const QFontMetricsF fm(VectorObjectFont(*m.Object(h)));
    m.SetObjectText(h, QStringLiteral("Hg"));
    const QRectF one = m.Object(h)->rect;
    EXPECT_GE(one.height(), fm.height());
    EXPECT_EQ(one.topLeft(), QPointF(10, 10));
    // Growth only goes downward: the top-left and the width of 150 stay.
    EXPECT_EQ(one.width(), 150); // the text fits the width drawn
    m.SetObjectText(h, QStringLiteral("Hg\nHg\nHg"));
    EXPECT_GE(m.Object(h)->rect.height(), 3 * fm.height() - 1);
    // Going back to one line keeps the three-line height.
    m.SetObjectText(h, QStringLiteral("Hg"));
    EXPECT_GE(m.Object(h)->rect.height(), 3 * fm.height() - 1);

    // The whole line is in the picture: ink from the top of H to the tail of g.
    const InkRows ink = FindInkRows(m.Flattened(), 10, 159, 60);
    ASSERT_GE(ink.top, 10);
    // The ink must span at least 22 * 0.7 = 15.4 rows.
    EXPECT_GE(ink.span(), 22 * 0.7) << "ink rows " << ink.top << " to " << ink.bottom;

    m.SelectObjects({h});
    m.SetSelectedObjectsFont(100);
    // A font of 100 grows the box to at least one line of the new font.
    EXPECT_GE(m.Object(h)->rect.height(), QFontMetricsF(VectorObjectFont(*m.Object(h))).height());
}

TEST(VectorObjects, DecoderRefusesMalformedInput)
{
    // Refused inputs: empty, a top-level array, "objects" as a map, an unknown kind, a coordinate
    // of 1e300, the pen colour "red", a pen width of 0, and a text object whose font fields are
    // absent.
    const char* bad[] = {
        "",
        "[]",
        R"({"objects":{}})",
        R"({"objects":[{"kind":"circle","x1":0,"y1":0,"x2":1,"y2":1,"pen":"","fill":"","penWidth":1}]})",
        R"({"objects":[{"kind":"line","x1":1e300,"y1":0,"x2":1,"y2":1,"pen":"","fill":"","penWidth":1}]})",
        R"({"objects":[{"kind":"line","x1":0,"y1":0,"x2":1,"y2":1,"pen":"red","fill":"","penWidth":1}]})",
        R"({"objects":[{"kind":"line","x1":0,"y1":0,"x2":1,"y2":1,"pen":"","fill":"","penWidth":0}]})",
        R"({"objects":[{"kind":"text","x1":0,"y1":0,"x2":1,"y2":1,"pen":"","fill":"","penWidth":1,"text":"a"}]})",
    };
    for (const char* b : bad) {
        // The output starts with one element and must come back empty, so a refusal leaves no
        // partial result.
        QList<TVectorObject> out{TVectorObject{}};
        EXPECT_FALSE(DecodeVectorObjects(b, out)) << b;
        EXPECT_TRUE(out.isEmpty());
    }
    TVectorObject t;
    t.kind = TVectorKind::Text;
    t.rect = QRectF(1, 2, 30, 40);
    t.fill = Qt::white;
    t.text = QStringLiteral("第一\n二");
    t.fontFamily = QStringLiteral("宋体");
    t.fontSize = 22;
    t.bold = true;
    QList<TVectorObject> back;
    // A bold text object with a multi-line text and a named font must come back equal in every
    // field.
    ASSERT_TRUE(DecodeVectorObjects(EncodeVectorObjects({t}), back));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0], t);
}

TEST(PictureModel, RotationResizeWhiteningAndThickeningKeepHistory)
{
    TPictureModel m;
    m.LoadImage(filled(40, 20, kGrey));
    // A rotation by 0 adds no undo step.
    m.Rotate(0);
    EXPECT_EQ(m.UndoCount(), 0);
    m.Rotate(-90);
    EXPECT_EQ(m.PictureSize(), QSize(20, 40));
    m.Resize({10, 20});
    EXPECT_EQ(m.PictureSize(), QSize(10, 20));
    m.Whiten(30, 20);
    EXPECT_EQ(m.Picture().depth(), 1);
    m.ThickenStrokes();
    EXPECT_EQ(m.PictureSize(), QSize(10, 20));
    // Three undos revert thickening, whitening and the resize, leaving the 20 by 40 rotated
    // picture.
    m.Undo();
    m.Undo();
    m.Undo();
    EXPECT_EQ(m.PictureSize(), QSize(20, 40));
}

// The fuzzer's seeds and any crasher it found are replayed here.
TEST(VectorObjects, FuzzCorpusDecodesWithoutHarm)
{
    // The corpus path comes from the environment variable; an empty directory fails rather than
    // passing vacuously.
    const QDir dir(qEnvironmentVariable("TOLVARN_SOURCE_DIR") + QStringLiteral("/tests/questionbank/fuzz/corpus"));
    const QStringList files = dir.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QList<TVectorObject> objects;
        // Input the decoder refuses is fine. Input it accepts must re-encode and decode again to
        // the same number of objects.
        if (DecodeVectorObjects(f.readAll(), objects)) {
            QList<TVectorObject> again;
            EXPECT_TRUE(DecodeVectorObjects(EncodeVectorObjects(objects), again)) << name.toStdString();
            EXPECT_EQ(again.size(), objects.size());
        }
    }
}

TEST(PictureModel, EveryPastedLayerCanBePickedAndResizedWithLanczos3)
{
    TPictureModel m;
    m.LoadImage(filled(100, 80, kGrey));
    QImage stripes(16, 8, QImage::Format_RGB32);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < 8; ++y)
            stripes.setPixel(x, y, x % 4 < 2 ? qRgb(250, 0, 0) : qRgb(0, 0, 250));
    m.PastePicture(stripes);
    m.PastePicture(filled(10, 10, qRgb(0, 200, 0)));
    m.MoveLayer(2, {50, 40});
    m.BuildBrush(15); // the eraser's brush on top is never picked
    const struct {
        QPointF at;
        int layer;
    } picks[] = {{{3, 3}, 1}, {{55, 45}, 2}, {{5, 30}, 0}, {{99, 79}, 0}};
    for (const auto& p : picks)
        EXPECT_EQ(m.LayerAt(p.at), p.layer) << p.at.x() << "," << p.at.y();
    m.RemoveBrush();

    m.SelectLayer(1);
    EXPECT_EQ(m.CurrentLayer(), 1);
    const int undo = m.UndoCount();
    // Resizing is one undo step. It moves the layer to (20, 10) and resamples it from
    // premultiplied ARGB with Lanczos3 to 32 by 20.
    m.ResizeLayer(1, QRect(20, 10, 32, 20));
    EXPECT_EQ(m.UndoCount(), undo + 1);
    EXPECT_EQ(m.Layers()[1].pos, QPoint(20, 10));
    EXPECT_EQ(m.Layers()[1].image.convertToFormat(QImage::Format_RGB32),
              Resample(stripes.convertToFormat(QImage::Format_ARGB32_Premultiplied), {32, 20}, ResampleFilter::Lanczos3)
                  .convertToFormat(QImage::Format_RGB32));
    m.Undo();
    EXPECT_EQ(m.Layers()[1].image.size(), QSize(16, 8));
    EXPECT_EQ(m.Layers()[1].pos, QPoint(0, 0));
    // The picture itself is not a pasted layer.
    m.ResizeLayer(0, QRect(0, 0, 10, 10));
    EXPECT_EQ(m.PictureSize(), QSize(100, 80));
}
