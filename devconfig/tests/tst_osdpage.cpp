// The OSD page and its labels without a platform: placement and dragging,
// the custom lines, the shared style, and what Apply collects.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "OSDParamWidget.h"
#include "OsdMoveWidget.h"
#include "ZqMessageDialog.h"

#include <OstrelMessages.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Index, type, state, text and place vary per record; the style is fixed. Size 32 and transparency
// 16 have matching entries in ability(), and red 255 makes the text red. Green and blue stay as
// the record's constructor leaves them.
OstrelOSD osd(int index, int type, bool enabled, const char *text, int x, int y)
{
    OstrelOSD record;
    record.index = index;
    record.osd_type = type;
    record.enabled = enabled;
    record.text = text;
    record.pos_x = x;
    record.pos_y = y;
    record.time_format = 1;
    record.font_size = 32;
    record.font_size2 = 32;
    record.transparency = 16;
    record.red = 255;
    return record;
}

// The demo's default list of a device with max records: time, "Gate 1", name, empty lines.
std::vector<OstrelOSD> defaultList(int max)
{
    // Record indexes count from 1, so record n sits at list[n - 1]. The first three are on, with
    // types 4, 5 and 1; the rest of the list is switched-off type 5 lines with empty text.
    std::vector<OstrelOSD> list { osd(1, 4, true, "", 0, 0), osd(2, 5, true, "Gate 1", 5, 80),
        osd(3, 1, true, "", 50, 20) };
    for (int i = 4; i <= max; ++i)
        list.push_back(osd(i, 5, false, "", 0, 0));
    // With max below 3 the loop adds nothing, and this cuts the three fixed records down to max.
    // With 3 or more it changes nothing.
    list.resize(size_t(max));
    return list;
}

OstrelGetOSDResponseMessage answer(const std::vector<OstrelOSD> &list)
{
    OstrelGetOSDResponseMessage message;
    for (const OstrelOSD &record : list)
        message.add(record);
    return message;
}

// Builds the device's answer on which styles it can show. Without support, -2 stands at the head
// of the sizes, transparencies and time formats and in the red of both colours, while the later
// entries keep ordinary values. The page therefore has to notice the -2 and cannot go by an empty
// list.
OstrelGetOSDAbilityResponseMessage ability(int max, bool isSupported = true)
{
    OstrelGetOSDAbilityResponseMessage message;
    message.max_count = max;
    const int first = isSupported ? 16 : -2;
    message.font_ability.font_sizes = { first, 32, 64 };
    message.font_ability.transparencies = { isSupported ? 0 : -2, 16, 32, 48 };
    for (const auto &rgb : { std::array<int, 3> { 0, 0, 0 }, std::array<int, 3> { 255, 0, 0 } }) {
        OstrelFontColor colour;
        colour.red = isSupported ? rgb[0] : -2;
        colour.green = rgb[1];
        colour.blue = rgb[2];
        message.font_ability.colors.push_back(colour);
    }
    for (int value : { isSupported ? 1 : -2, 2 }) {
        OstrelTimeFormatType type;
        type.value = value;
        type.name = "YYYY-MM-DD";
        message.time_format_ability.types.push_back(type);
    }
    return message;
}

std::vector<int> typesOf(const std::vector<OstrelOSD> &list)
{
    std::vector<int> types;
    for (const OstrelOSD &record : list)
        types.push_back(record.osd_type);
    return types;
}

// Sends one move with the left button held and no press before it, so the label has to follow
// moves alone. The event carries a position local to the label, hence the mapping; afterwards the
// label's top left corner is expected at toInParent, held to the move area.
void drag(OsdMoveWidget *label, const QPoint &toInParent)
{
    const QPoint local = label->mapFromParent(toInParent);
    QMouseEvent move(QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
}

} // namespace

// Most tests build a fresh tab with makeTab(), work the page's real controls and compare either
// the labels or the list from collect(), which is what Apply would send.
class TestOsdPage : public QObject
{
    Q_OBJECT

private:
    // Owns the whole tab. m_preview and m_page are its children, so both pointers are stale once
    // cleanup() has reset it, until the next makeTab().
    std::unique_ptr<QWidget> m_tab;
    QWidget *m_preview = nullptr;
    OSDParamWidget *m_page = nullptr;

    // The OSD tab's shape: the preview at (9, 9), 640 * 360, the page beside it.
    void makeTab(int max, const std::vector<OstrelOSD> &list, bool isSupported = true)
    {
        m_tab = std::make_unique<QWidget>();
        m_tab->resize(1100, 500);
        m_preview = new QWidget(m_tab.get());
        m_preview->setGeometry(9, 9, 640, 360);
        m_page = new OSDParamWidget(m_tab.get());
        m_page->setGeometry(660, 0, 400, 500);
        // Labels become children of the tab and siblings of the preview, so they can lie over it.
        // Their positions are thus in the tab's coordinates and include the preview's own offset.
        m_page->setOsdLabelParent(m_tab.get());
        m_page->setOsdVideoWin(m_preview);
        // Shown before the load because isVisible() on a label is true only when its parents are
        // visible too.
        m_tab->show();
        // The ability comes first: it carries the maximum count and the styles against which the
        // page reads the list.
        m_page->setOsdAbility(ability(max, isSupported));
        m_page->loadOsdParam(answer(list));
    }
    template <typename T> T *child(const char *name) const
    {
        return m_page->findChild<T *>(QLatin1String(name));
    }
    std::vector<OstrelOSD> collect()
    {
        std::vector<OstrelOSD> list;
        // QVERIFY returns without a value when it fails, which does not compile in a function that
        // returns a list; the void lambda takes that return. The failure is recorded, but the
        // caller carries on with the list as it is.
        [&] { QVERIFY(m_page->getOsdParam(list)); }();
        return list;
    }
    void addLine(const QString &text)
    {
        // The text goes in before the tick, since an empty line refuses to be switched on. last()
        // picks the highest key, which is the new line because new indexes go above those in use.
        child<QPushButton>("AddButton")->click();
        QLineEdit *edit = m_page->customEdits().last();
        edit->setText(text);
        m_page->customChecks().last()->click();
    }

private slots:
    void initTestCase() { initCorvaneResources(); }
    void cleanup()
    {
        // Destroying the tab may leave objects waiting in deleteLater(). Sending those events now
        // keeps them from running into the next test.
        m_tab.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void placementBothWays_data()
    {
        QTest::addColumn<QSize>("reference");
        QTest::addColumn<QPoint>("device");
        QTest::addColumn<QPoint>("label");
        // The numbers fit pixel = percent * size / 100 + 10: 50 percent of 640 is 320, giving 330,
        // and 20 percent of 360 is 72, giving 82.
        QTest::newRow("640*360 (50, 20)") << QSize(640, 360) << QPoint(50, 20) << QPoint(330, 82);
        QTest::newRow("700*394 (0, 0)") << QSize(700, 394) << QPoint(0, 0) << QPoint(10, 10);
        // This row needs rounding on the way back: 400 - 10 = 390, and 390 of 394 is 98.98
        // percent, which has to become 99 again.
        QTest::newRow("700*394 (99, 99)") << QSize(700, 394) << QPoint(99, 99) << QPoint(703, 400);
    }
    void placementBothWays()
    {
        QFETCH(QSize, reference);
        QFETCH(QPoint, device);
        QFETCH(QPoint, label);
        QCOMPARE(OSDParamWidget::deviceToLabel(device.x(), device.y(), reference), label);
        QCOMPARE(OSDParamWidget::labelToDevice(label, reference), device);
    }

    void labelAtPreviewCornerIsOrigin()
    {
        // The preview's corner is one pixel short of (10, 10), where 0 percent lies. That small
        // negative offset must come out as 0, not as a negative position.
        QCOMPARE(OSDParamWidget::labelToDevice(QPoint(9, 9), QSize(640, 360)), QPoint(0, 0));
    }

    void dragStaysInsidePreview()
    {
        QWidget parent;
        parent.resize(800, 600);
        auto *preview = new QWidget(&parent);
        preview->setGeometry(20, 30, 400, 300);
        auto *label = new OsdMoveWidget(&parent);
        label->setText(QStringLiteral("TK_Time"));
        label->move(100, 100);
        drag(label, QPoint(200, 150)); // no move area yet: nothing moves
        QCOMPARE(label->pos(), QPoint(100, 100));
        label->setMoveArea(preview);
        // QRect's right() and bottom() are the last pixels inside: 20 + 400 - 1 = 419 and 30 + 300
        // - 1 = 329. The expected limits below subtract the label's size from these.
        const QRect a = preview->geometry();
        // Each axis is held on its own: x is far outside and stops at the edge, while y = 150 is
        // inside and is taken as given.
        drag(label, QPoint(700, 150));
        QCOMPARE(label->pos(), QPoint(a.right() - label->width(), 150));
        drag(label, QPoint(5, 500));
        QCOMPARE(label->pos(), QPoint(a.left(), a.bottom() - label->height()));
        drag(label, QPoint(200, 150));
        QCOMPARE(label->pos(), QPoint(200, 150));
    }

    void fontSizes_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("pixels");
        QTest::newRow("16") << 16 << 14;
        QTest::newRow("32") << 32 << 17;
        QTest::newRow("64") << 64 << 20;
        QTest::newRow("other") << 24 << 17; // leaves the 32's font
    }
    void fontSizes()
    {
        QFETCH(int, size);
        QFETCH(int, pixels);
        OsdMoveWidget label;
        // Starting from 32 gives the "other" row a known font to keep: 24 matches no size, so the
        // 17 pixels set here must remain.
        label.setFontSize(32);
        label.setFontSize(size);
        auto *text = label.findChild<QLabel *>();
        // The label was not shown, so it has not been polished, and a font from a style sheet
        // would not yet be in font().
        text->ensurePolished();
        QCOMPARE(text->font().pixelSize(), pixels);
        QCOMPARE(text->textFormat(), Qt::PlainText);
    }

    void loadShowsItemsAndLabels()
    {
        makeTab(8, defaultList(8));
        QVERIFY(child<QCheckBox>("Time")->isChecked());
        QVERIFY(child<QCheckBox>("Name")->isChecked());
        QVERIFY(child<QCheckBox>("Custom")->isChecked());
        QCOMPARE(child<QLineEdit>("BaselineEdit")->text(), QStringLiteral("Gate 1"));
        // Labels are keyed by record index. Records 4 to 8 are off and so get none.
        QCOMPARE(m_page->labels().keys(), (QList<int> { 1, 2, 3 }));
        QCOMPARE(m_page->labels().value(3)->pos(), QPoint(330, 82));
        QCOMPARE(m_page->labels().value(1)->pos(), QPoint(10, 10));
        QCOMPARE(m_page->labels().value(2)->text(), QStringLiteral("Gate 1"));
        QCOMPARE(m_page->labels().value(1)->text(), QStringLiteral("TK_Time"));
        // Size 32 is the second of the sizes 16, 32 and 64, hence entry 1. The TK_ texts are the
        // translation keys themselves, as they appear without a translation.
        QCOMPARE(child<QComboBox>("CharactersFont")->currentIndex(), 1);
        QCOMPARE(child<QComboBox>("FontColor")->currentText(), QStringLiteral("TK_Red"));
        QCOMPARE(child<QComboBox>("FontTransparent")->currentText(), QStringLiteral("TK_Translucency"));
    }

    void maximumEightTakesEveryIndex()
    {
        makeTab(8, defaultList(8));
        // Three of the eight indexes are taken by the loaded records, so five more lines fill the
        // list and the add button must then go grey.
        for (int i = 0; i < 5; ++i) {
            QVERIFY(child<QPushButton>("AddButton")->isEnabled());
            addLine(QStringLiteral("Line %1").arg(i));
        }
        // Indexes 1 and 3 are missing here because they belong to the time and name items, not to
        // custom lines.
        QCOMPARE(m_page->customChecks().keys(), (QList<int> { 2, 4, 5, 6, 7, 8 }));
        QVERIFY(!child<QPushButton>("AddButton")->isEnabled());
        const std::vector<OstrelOSD> list = collect();
        QCOMPARE(typesOf(list), (std::vector<int> { 4, 5, 1, 5, 5, 5, 5, 5 }));
        QCOMPARE(QString::fromStdString(list.at(7).text), QStringLiteral("Line 4"));
        QVERIFY(list.at(7).enabled);
    }

    // With room for three records the name box is greyed and unticked, yet record 3 still goes out
    // with type 1 and switched off, so the list keeps its full length.
    void maximumThreeHasNoName()
    {
        std::vector<OstrelOSD> list = defaultList(3);
        list[2].enabled = false;
        makeTab(3, list);
        QVERIFY(!child<QCheckBox>("Name")->isEnabled());
        QVERIFY(!child<QCheckBox>("Name")->isChecked());
        QVERIFY(!child<QPushButton>("AddButton")->isEnabled());
        const std::vector<OstrelOSD> sent = collect();
        QCOMPARE(typesOf(sent), (std::vector<int> { 4, 5, 1 }));
        QVERIFY(!sent.at(2).enabled);
    }

    // A new line takes the index after the highest one in use: with 5 removed from 2, 4, 5, 6 it
    // becomes 7 and the gap stays. Record 5 is still sent, switched off and with empty text, so
    // that the device drops the line too.
    void removedLineGoesOffAndIndexMovesOn()
    {
        makeTab(8, defaultList(8));
        addLine("four");
        addLine("five");
        addLine("six");
        QCOMPARE(m_page->customChecks().keys(), (QList<int> { 2, 4, 5, 6 }));
        m_page->customButtons().value(5)->click();
        QVERIFY(!m_page->labels().contains(5));
        addLine("seven");
        QCOMPARE(m_page->customChecks().keys(), (QList<int> { 2, 4, 6, 7 }));
        const std::vector<OstrelOSD> list = collect();
        QCOMPARE(list.at(4).osd_type, 5);
        QVERIFY(!list.at(4).enabled);
        QVERIFY(list.at(4).text.empty());
        QCOMPARE(QString::fromStdString(list.at(6).text), QStringLiteral("seven"));
    }

    void colourOfFirstRecord_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("entry");
        QTest::newRow("dark orange") << QColor(255, 100, 0) << "TK_DarkOrange";
        // A colour outside the page's list falls back to black instead of leaving the box without
        // a choice.
        QTest::newRow("grey is no colour: black") << QColor(128, 128, 128) << "TK_Black";
    }
    void colourOfFirstRecord()
    {
        QFETCH(QColor, colour);
        QFETCH(QString, entry);
        std::vector<OstrelOSD> list = defaultList(8);
        // Just the first record is recoloured and the others stay red, which shows that the page
        // takes its shared style from record 1.
        list[0].red = colour.red();
        list[0].green = colour.green();
        list[0].blue = colour.blue();
        makeTab(8, list);
        QCOMPARE(child<QComboBox>("FontColor")->currentText(), entry);
        // Eight entries although ability() names two colours: the choice does not come from the
        // device's answer.
        QCOMPARE(child<QComboBox>("FontColor")->count(), 8);
    }

    void unsupportedStyleDisablesControls()
    {
        makeTab(8, defaultList(8), false);
        // The control's name is passed as the message, so a failure tells which one stayed
        // enabled.
        for (const char *name : { "TimeFormat", "CharactersFont", "FontTransparent", "FontColor" })
            QVERIFY2(!m_page->findChild<QWidget *>(name)->isEnabled(), name);
        QVERIFY(!child<QCheckBox>("BrigthBackCharacters")->isEnabled());
        // The transparency stays as loaded; the size box still writes its entry.
        const std::vector<OstrelOSD> list = collect();
        QCOMPARE(list.at(0).transparency, 16);
        QCOMPARE(list.at(0).font_size, 32);
    }

    void emptyTextCannotBeSwitchedOn()
    {
        makeTab(8, defaultList(8));
        child<QPushButton>("AddButton")->click();
        // The new line at index 4 has no text yet, so the tick must spring back, no label may
        // appear and the page must say why.
        m_page->customChecks().value(4)->click();
        QVERIFY(!m_page->customChecks().value(4)->isChecked());
        QVERIFY(!m_page->labels().contains(4));
        QVERIFY(m_page->messageDialog() && m_page->messageDialog()->isVisible());
        m_page->messageDialog()->hide();
    }

    void emptiedTextDropsLabel()
    {
        makeTab(8, defaultList(8));
        QVERIFY(m_page->labels().value(2)->isVisible());
        child<QLineEdit>("BaselineEdit")->clear();
        QVERIFY(!m_page->labels().contains(2));
        QVERIFY(!child<QCheckBox>("Custom")->isChecked());
        // Typing again does not bring the label back: clearing the text also switched the line
        // off, and the user has to tick it anew.
        child<QLineEdit>("BaselineEdit")->setText(QStringLiteral("again"));
        QVERIFY(!m_page->labels().contains(2));
    }

    // Texts are plain text: markup shows as typed and goes out as typed.
    void markupStaysText()
    {
        makeTab(8, defaultList(8));
        child<QLineEdit>("BaselineEdit")->setText(QStringLiteral("<b>x</b> ü"));
        QCOMPARE(m_page->labels().value(2)->text(), QStringLiteral("<b>x</b> ü"));
        QCOMPARE(m_page->labels().value(2)->findChild<QLabel *>()->textFormat(), Qt::PlainText);
        // The record holds the text as UTF-8 bytes, so it is read back with fromUtf8(); the umlaut
        // would show any other encoding.
        QCOMPARE(QString::fromUtf8(collect().at(1).text.c_str()), QStringLiteral("<b>x</b> ü"));
    }

    // Mends: a resize keeps the edits and the labels' places in percent; a
    // record no item stands for goes back as loaded; nothing loaded,
    // nothing collected.
    void resizeKeepsEdits()
    {
        makeTab(8, defaultList(8));
        child<QLineEdit>("BaselineEdit")->setText(QStringLiteral("Edited"));
        child<QCheckBox>("Name")->click(); // off
        drag(m_page->labels().value(2), QPoint(330, 190)); // (50, 50) on 640 * 360
        m_preview->resize(1280, 720);
        // Lets whatever the resize has posted run before the list is collected.
        QCoreApplication::processEvents();
        const std::vector<OstrelOSD> list = collect();
        QCOMPARE(QString::fromStdString(list.at(1).text), QStringLiteral("Edited"));
        QVERIFY(!list.at(2).enabled);
        // Half of the new size is about (650, 370) by the placement rule. One percent of slack
        // allows for rounding between pixels and whole percents.
        QVERIFY(qAbs(list.at(1).pos_x - 50) <= 1);
        QVERIFY(qAbs(list.at(1).pos_y - 50) <= 1);
    }

    void foreignRecordGoesBackAsLoaded()
    {
        std::vector<OstrelOSD> list = defaultList(8);
        // Type 2 is none of the types the page has items for, so even though the record is on it
        // gets no label.
        list[3] = osd(4, 2, true, "Plate", 10, 40);
        makeTab(8, list);
        QVERIFY(!m_page->labels().contains(4));
        const std::vector<OstrelOSD> sent = collect();
        QCOMPARE(sent.at(3), list.at(3));
    }

    void nothingLoadedCollectsNothing()
    {
        OSDParamWidget page;
        std::vector<OstrelOSD> list;
        QVERIFY(!page.getOsdParam(list));
        // The ability alone is not a load: until a list has arrived, getOsdParam() must refuse and
        // leave the caller's list untouched.
        page.setOsdAbility(ability(8));
        QVERIFY(!page.getOsdParam(list));
        QVERIFY(list.empty());
    }

    void firstCustomAtIndexFour()
    {
        std::vector<OstrelOSD> list = defaultList(8);
        // Record 2 is a custom line too, but off and empty, so the page's fixed custom row has to
        // bind to record 4, the first with content. Record 2 still goes back, off and empty.
        list[1] = osd(2, 5, false, "", 0, 0);
        list[3] = osd(4, 5, true, "Door", 20, 60);
        makeTab(8, list);
        QCOMPARE(m_page->customChecks().value(4), child<QCheckBox>("Custom"));
        const std::vector<OstrelOSD> sent = collect();
        QVERIFY(!sent.at(1).enabled);
        QVERIFY(sent.at(1).text.empty());
        QCOMPARE(QString::fromStdString(sent.at(3).text), QStringLiteral("Door"));
        // The position survives the trip through pixels: 20 and 60 percent put the label at (138,
        // 226), and 128 of 640 and 216 of 360 are 20 and 60 again.
        QCOMPARE(sent.at(3).pos_x, 20);
        QCOMPARE(sent.at(3).pos_y, 60);
    }
};

// The .moc file has to be included below because a Q_OBJECT class declared in a .cpp file needs
// its generated code in the same unit.
CORVANE_TEST_MAIN(TestOsdPage)
#include "tst_osdpage.moc"
