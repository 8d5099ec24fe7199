// The rule parameter forms without a page: rows from the ability, the
// target-type list, number checks and the direction list.

#include "CorvaneTestMain.h"
#include "FormInvadeWidget.h"
#include "FormMultiLoiterWidget.h"
#include "FormSignalAbnormalityWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Tests the parameter forms by building each one, finding its child widgets by object name and
// reading or editing them as a user would. Where a test calls setParam, the ability decides which
// rows and ranges the form offers, and the rule from oneRule supplies the stored settings. Edits
// come back through getParam, which fills a rule and an error text. Each test builds its own form,
// so no state passes between them.
AbilityRange offered(int min, int max)
{
    return { true, min, max };
}

// The size items are marked as supported even when sizeMax is 0. "Not offered" is then expressed
// by the range 0..0, while 1000 gives 1..1000.
IntelligentAnalysisAbility sizeAbility(int sizeMax)
{
    IntelligentAnalysisAbility a;
    a.openingSupported = true;
    a.limitSizeSupported = true;
    a.minSize = offered(sizeMax > 0 ? 1 : 0, sizeMax);
    a.maxSize = offered(sizeMax > 0 ? 1 : 0, sizeMax);
    a.targetType = offered(0, 2);
    a.limitType = offered(0, 1);
    return a;
}

// The stored sizes 5 and 50 differ from every size typed in sizeChecks, so a stored value that
// slips through into the result is noticed.
QVector<IntelligentAnalysisParam> oneRule(int minSize = 5, int maxSize = 50)
{
    IntelligentAnalysisParam rule;
    rule.common.opening = true;
    IntelligentAnalysisShape shape;
    shape.limitSize = true;
    shape.minSize = minSize;
    shape.maxSize = maxSize;
    rule.shapes.append(shape);
    return { rule };
}

// initForm runs before a test looks up children or calls setParam. The caller owns the form, which
// closes when the pointer goes out of scope.
template <typename Form> std::unique_ptr<Form> makeForm()
{
    auto form = std::make_unique<Form>();
    form->initForm();
    form->show();
    return form;
}

// isVisibleTo looks at the hidden flags between child and form, so a child inside a hidden row
// counts as hidden. A name that finds no child also gives false, so a renamed row has to be
// renamed in the lists below too.
bool shown(QWidget *form, const char *name)
{
    QWidget *child = form->findChild<QWidget *>(QLatin1String(name));
    return child && child->isVisibleTo(form);
}

} // namespace

class TestRuleForms : public QObject
{
    Q_OBJECT

private slots:
    void noAbilityLeavesTheControlRow();
    void targetTypes_data();
    void targetTypes();
    void sizeChecks_data();
    void sizeChecks();
    void tenthDigitRefused();
    void directionList();
    void signalFormShowsOnlyTheOpening();
};

void TestRuleForms::noAbilityLeavesTheControlRow()
{
    auto form = makeForm<FormMultiLoiterWidget>();
    // The stored rule has its opening and size limit on, yet their rows must stay hidden:
    // visibility follows the ability and not the stored values.
    form->setParam(IntelligentAnalysisAbility(), oneRule());
    for (const char *row : { "widgetOpen", "line", "line_2", "widgetType", "widgetTargetType", "widgetSize",
             "widgetMinSize", "widgetMaxSize", "widgetPeoples", "widgetMinPeople", "widgetMaxPeople", "widgetTime",
             "widgetPath", "widgetUpLoadInfo", "widgetCrossingTime" })
        QVERIFY2(!shown(form.get(), row), row);
    QVERIFY(shown(form.get(), "widgetCtrl"));
}

void TestRuleForms::targetTypes_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("0..2") << 0 << 2 << QStringList { "TK_PersonOrCar", "TK_Person", "TK_Car" };
    // Without the first item, index 0 is TK_Person, and the test still expects 0 to be stored, not
    // 1.
    QTest::newRow("1..2") << 1 << 2 << QStringList { "TK_Person", "TK_Car" };
}

// The stored target type is the list index, whatever value the item holds.
void TestRuleForms::targetTypes()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QStringList, texts);
    auto form = makeForm<FormInvadeWidget>();
    IntelligentAnalysisAbility a = sizeAbility(1000);
    a.targetType = offered(min, max);
    form->setParam(a, oneRule());
    auto *combo = form->findChild<QComboBox *>("comboBoxLimitTargetType");
    QStringList shownTexts;
    for (int i = 0; i < combo->count(); ++i)
        shownTexts << combo->itemText(i);
    QCOMPARE(shownTexts, texts);
    combo->setCurrentIndex(0);
    IntelligentAnalysisParam rule;
    QString error;
    QVERIFY(form->getParam(rule, error));
    QCOMPARE(rule.shapes.first().targetType, 0);
}

// The minSize column is compared for valid rows alone. Refusals come in two sorts: an error text
// for a wrong pair, or an empty text when the field itself shows the problem.
void TestRuleForms::sizeChecks_data()
{
    QTest::addColumn<int>("sizeMax");
    QTest::addColumn<QString>("minText");
    QTest::addColumn<QString>("maxText");
    QTest::addColumn<bool>("isValid");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("minSize");
    // With the range 0..0 the typed 999 and the blank maximum are both ignored, and the result is
    // 0.
    QTest::newRow("size not offered") << 0 << "999" << "" << true << "" << 0;
    QTest::newRow("min above max") << 1000 << "11" << "10" << false << "TK_MinSizeBigMaxSize" << 0;
    QTest::newRow("equal") << 1000 << "10" << "10" << true << "" << 10;
    // 1001 is also above the maximum of 10, but the range check wins, so no TK_MinSizeBigMaxSize
    // is reported.
    QTest::newRow("beyond the range") << 1000 << "1001" << "10" << false << "" << 0;
    QTest::newRow("empty") << 1000 << "" << "10" << false << "" << 0;
}

void TestRuleForms::sizeChecks()
{
    QFETCH(int, sizeMax);
    QFETCH(QString, minText);
    QFETCH(QString, maxText);
    QFETCH(bool, isValid);
    QFETCH(QString, error);
    QFETCH(int, minSize);
    auto form = makeForm<FormInvadeWidget>();
    form->setParam(sizeAbility(sizeMax), oneRule());
    auto *minEdit = form->findChild<QLineEdit *>("lineEditMinSize");
    minEdit->setText(minText);
    form->findChild<QLineEdit *>("lineEditMaxSize")->setText(maxText);
    IntelligentAnalysisParam rule;
    QString text;
    QCOMPARE(form->getParam(rule, text), isValid);
    QCOMPARE(text, error);
    if (isValid) {
        QCOMPARE(rule.shapes.first().minSize, minSize);
    } else if (error.isEmpty()) {
        // The field itself tells: emptied, with the range as placeholder.
        QVERIFY(minEdit->text().isEmpty());
        QVERIFY(minEdit->placeholderText().startsWith(QLatin1String("TK_NumberRand 1-1000")));
        // A refused field must not leave a half-filled shape behind in the caller's rule.
        QVERIFY(rule.shapes.isEmpty());
    }
}

void TestRuleForms::tenthDigitRefused()
{
    auto form = makeForm<FormMultiLoiterWidget>();
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        edit->clear();
        // Keys are sent one by one because setText would bypass a validator. Nine digits fit a
        // 32-bit int, while ten can exceed 2147483647.
        QTest::keyClicks(edit, QStringLiteral("1234567890"));
        QCOMPARE(edit->text(), QStringLiteral("123456789"));
    }
}

void TestRuleForms::directionList()
{
    auto form = makeForm<FormInvadeWidget>();
    form->setDirectionOptions(true, true);
    auto *combo = form->findChild<QComboBox *>("comboBox");
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("TK_Bidirectional"));
    QVERIFY(!combo->isEnabled());
    QSignalSpy chosen(form.get(), &FormIntelligentWidget::currentIndexChanged);
    form->setDirectionIndex(1);
    QCOMPARE(form->directionIndex(), 1);
    // With three entries the valid indexes are 0 to 2, so both -1 and 3 are ignored and 1 stays
    // selected.
    form->setDirectionIndex(-1);
    form->setDirectionIndex(3);
    QCOMPARE(form->directionIndex(), 1);
    // Selecting by code is silent; the signal is kept for the user's own choice, as the key press
    // below shows.
    QCOMPARE(chosen.count(), 0);
    form->setDirectionEnabled(true);
    combo->setFocus();
    // Down moves from index 1 to 2, and the signal carries the new index. The list has to be
    // enabled first, since a disabled widget takes no keys.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.first().first().toInt(), 2);
    form->setDirectionOptions(true, false);
    QCOMPARE(combo->count(), 2);
}

void TestRuleForms::signalFormShowsOnlyTheOpening()
{
    auto form = makeForm<FormSignalAbnormalityWidget>();
    IntelligentAnalysisAbility a = sizeAbility(1000);
    a.uploadInfoSupported = true;
    // A signal rule has no shapes; its opening shows all the same.
    QVector<IntelligentAnalysisParam> rules = oneRule();
    rules.first().shapes.clear();
    form->setParam(a, rules);
    QVERIFY(form->findChild<QCheckBox *>("checkBox")->isChecked());
    QVERIFY(shown(form.get(), "widgetOpen"));
    // The ability offers sizes and target types, but this form keeps its control rows hidden
    // regardless.
    for (const char *hidden : { "widget", "widgetCtrl" })
        QVERIFY2(!shown(form.get(), hidden), hidden);
}

CORVANE_TEST_MAIN(TestRuleForms)
#include "tst_ruleforms.moc"
