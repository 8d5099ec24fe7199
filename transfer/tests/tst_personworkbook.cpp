// The person workbook's cells: the header with its type legend, reading a
// legend back, birthdays and the rows made from picture file names.

#include "CorvaneTestMain.h"
#include "PersonWorkbook.h"

#include <QXmlStreamReader>
#include <QtTest>

// Qt Test runs each slot whose name ends in _data first, to fill a table, and then runs the slot
// of the same name once for each row. The two names must stay in step, or QFETCH finds no column
// to read.
class TestPersonWorkbook : public QObject
{
    Q_OBJECT

private slots:
    void header_data();
    void header();
    void legend_data();
    void legend();
    void birthday_data();
    void birthday();
    void number_data();
    void number();
    void pictureName_data();
    void pictureName();
    void typeCodeTextReadsBack_data();
    void typeCodeTextReadsBack();
    void pictureNameExampleReads_data();
    void pictureNameExampleReads();
};

void TestPersonWorkbook::number_data()
{
    // QTEST compares a result with the column named in its second argument, so the column's type
    // must be that of the computed value.
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("text") << QVariant(" X-12 ") << "X-12";
    QTest::newRow("small number") << QVariant(12345.0) << "12345";
    // A double holds integers exactly up to 2^53, about 9.007e15, so 15 digits survive. The usual
    // six significant digits would print this one as 1.10101e+14.
    QTest::newRow("15 digits as a number") << QVariant(110101199003077.0) << "110101199003077";
    // Eighteen digits are beyond 2^53, and this odd value has no exact double. It therefore has to
    // arrive as a qlonglong to keep its last digits.
    QTest::newRow("18 digits kept by the reader") << QVariant(qlonglong(110101199003077777)) << "110101199003077777";
    QTest::newRow("18 digits as text") << QVariant("110101199003077777") << "110101199003077777";
    QTest::newRow("a fraction") << QVariant(3.5) << "3.5";
}

// Never an exponent form: a number cell gives the digits it holds.
void TestPersonWorkbook::number()
{
    QFETCH(QVariant, cell);
    QTEST(PersonWorkbook::numberText(cell), "text");
}

void TestPersonWorkbook::header_data()
{
    QTest::addColumn<bool>("keepLastBlank");
    QTest::addColumn<QString>("cell");
    QTest::newRow("template and export") << false << "TK_TypeCode(1.Employee 2.Visitor 3.Guest)";
    // The blank before the closing parenthesis is the one difference keepLastBlank makes.
    // legend_data has a row of that shape, so both forms must stay readable.
    QTest::newRow("result workbook") << true << "TK_TypeCode(1.Employee 2.Visitor 3.Guest )";
}

void TestPersonWorkbook::header()
{
    QFETCH(bool, keepLastBlank);
    const QVariantList header
        = PersonWorkbook::header({ { 1, "Employee" }, { 2, "Visitor" }, { 3, "Guest" } }, keepLastBlank);
    QCOMPARE(header.size(), 8);
    QTEST(header.at(PersonWorkbook::TypeCode).toString(), "cell");
    // The expected heading is the key itself, so this holds only while no translation of it is
    // loaded.
    QCOMPARE(header.at(PersonWorkbook::Picture).toString(), QString("TK_picPath"));
}

void TestPersonWorkbook::legend_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("hasLegend");
    QTest::addColumn<QString>("entries");
    QTest::newRow("plain") << "TK_TypeCode(1.Employee 7.Guest)" << true << "1=Employee;7=Guest";
    QTest::newRow("blank before close") << " Type(1.Employee 7.Guest ) " << true << "1=Employee;7=Guest";
    QTest::newRow("no close") << "Type(7.Guest" << true << "7=Guest";
    // Damaged entries are kept: "x" is no number and gives 0, while "5" has no dot and gives an
    // empty name.
    QTest::newRow("no number") << "Type(x.Guest 5)" << true << "0=Guest;5=";
    // Without an opening parenthesis the result is false and the list stays empty.
    QTest::newRow("no parenthesis") << "Type 7.Guest" << false << "";
}

void TestPersonWorkbook::legend()
{
    QFETCH(QString, cell);
    QList<PersonWorkbook::Type> entries;
    QTEST(PersonWorkbook::parseLegend(cell, entries), "hasLegend");
    QStringList texts;
    // Joining the pairs in list order checks the order of the entries too.
    for (const auto &entry : entries)
        texts << QStringLiteral("%1=%2").arg(entry.first).arg(entry.second);
    QTEST(texts.join(';'), "entries");
}

void TestPersonWorkbook::birthday_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("text");
    QTest::newRow("date cell") << QVariant(QDateTime(QDate(1990, 3, 7), QTime(0, 0))) << "1990-03-07";
    QTest::newRow("iso text") << QVariant("1990-03-07") << "1990-03-07";
    // The time of day is dropped.
    QTest::newRow("iso date-time") << QVariant("1990-03-07T10:00:00") << "1990-03-07";
    // Only two-digit months and days count as ISO text; other forms give an empty string, not a
    // guessed date.
    QTest::newRow("one-digit month") << QVariant("1990-3-7") << "";
    QTest::newRow("empty") << QVariant(QString()) << "";
}

void TestPersonWorkbook::birthday()
{
    QFETCH(QVariant, cell);
    QTEST(PersonWorkbook::birthdayText(cell), "text");
}

void TestPersonWorkbook::pictureName_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("row");
    // The fields are name, gender, birthday, number, library and type. In the row the type comes
    // before the library, each "-" of the library becomes "/", the extension is cut from the type,
    // and the picture path is the whole file name after a "/".
    const QString ann = "Ann#1#1990-01-01#123#Face libraries-Staff-Lab#Guest.jpg";
    QTest::newRow("six fields") << ann
                                << QStringList { "Ann", "1", "1990-01-01", "123", "Guest", "Face libraries/Staff/Lab",
                                       "/" + ann, "" };
    // The sixth field is the type even when more follows, so the extension goes with the ignored
    // seventh. The birthday "x" passes through unchecked.
    const QString seven = "Bo#2#x#9#Root#Staff#more.png";
    QTest::newRow("seventh field ignored")
        << seven << QStringList { "Bo", "2", "x", "9", "Staff", "Root", "/" + seven, "" };
    // Too few fields give an empty row, not a partly filled one.
    QTest::newRow("three fields") << "Ann#1#1990-01-01.jpg" << QStringList();
}

void TestPersonWorkbook::pictureName()
{
    QFETCH(QString, fileName);
    QStringList texts;
    for (const QVariant &cell : PersonWorkbook::pictureNameRow(fileName))
        texts << cell.toString();
    QTEST(texts, "row");
}

void TestPersonWorkbook::typeCodeTextReadsBack_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("en") << "corvane_en.ts";
    QTest::newRow("zh_CN") << "corvane_zh_CN.ts";
}

// The text of one key in one translation file.
static QString translationOf(const QString &file, const QString &wantedContext, const QString &key)
{
    QFile ts(QStringLiteral(TS_DIR) + "/" + file);
    // A file that can't be opened gives the same empty string as a key that isn't found, so
    // callers must check what they get.
    if (!ts.open(QIODevice::ReadOnly))
        return QString();
    QXmlStreamReader xml(&ts);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The context name comes before its messages, and a source before its translation, so the
        // last values read belong to the translation at hand. The first match is returned,
        // whatever its type attribute says.
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText();
        else if (xml.name() == QLatin1String("translation") && context == wantedContext && source == key)
            return xml.readElementText();
    }
    return QString();
}

// The legend is found by its first "(": the key's own text must hold none.
void TestPersonWorkbook::typeCodeTextReadsBack()
{
    QFETCH(QString, file);
    const QString text = translationOf(file, "PersonWorkbook", "TK_TypeCode");
    QVERIFY(!text.isEmpty());
    QVERIFY(!text.contains('(') && !text.contains(')'));
    QList<PersonWorkbook::Type> entries;
    QVERIFY(PersonWorkbook::parseLegend(text + "(7.Guest)", entries));
    // value(0) gives an empty pair for an empty list, where at(0) would assert.
    QCOMPARE(entries.value(0).second, QString("Guest"));
}

void TestPersonWorkbook::pictureNameExampleReads_data()
{
    // Columns and rows go to the table of the test now being prepared, so calling the other
    // function gives this test the same two files.
    typeCodeTextReadsBack_data();
}

// The picture import dialog's example name is one the import reads.
void TestPersonWorkbook::pictureNameExampleReads()
{
    QFETCH(QString, file);
    const QString example = translationOf(file, "ImportImage", "TK_ExampleFormat");
    const QVariantList row = PersonWorkbook::pictureNameRow(example);
    // The size is checked first because the at() calls below assert on a short row.
    QCOMPARE(row.size(), int(PersonWorkbook::kColumnCount));
    QVERIFY(!row.at(PersonWorkbook::Name).toString().isEmpty());
    QVERIFY(QList<QString>({ "1", "2" }).contains(row.at(PersonWorkbook::Gender).toString()));
    QVERIFY(!PersonWorkbook::birthdayText(row.at(PersonWorkbook::Birthday)).isEmpty());
    QVERIFY(!row.at(PersonWorkbook::Number).toString().isEmpty());
    // A "/" appears here only if the example's library field has a "-" between levels.
    QVERIFY(row.at(PersonWorkbook::Library).toString().contains('/'));
    QVERIFY(!row.at(PersonWorkbook::TypeCode).toString().isEmpty());
    // A dot left in the type would mean the extension had not been cut off.
    QVERIFY(!row.at(PersonWorkbook::TypeCode).toString().contains('.'));
    // Five "#" separate the six fields, so the format shown to the user matches the example.
    QVERIFY(translationOf(file, "ImportImage", "TK_ImageNameFormat").count('#') == 5);
}

CORVANE_TEST_GUILESS_MAIN(TestPersonWorkbook)
#include "tst_personworkbook.moc"
