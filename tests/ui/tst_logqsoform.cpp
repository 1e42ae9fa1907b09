#include "ContestStation.h"
#include "IniStore.h"
#include "LinesText.h"
#include "LogMemo.h"
#include "LogQsoForm.h"
#include "LogStore.h"
#include "ProgramFolder.h"
#include "QsoEditForm.h"
#include "UpDown.h"
#include "WidgetChild.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

namespace {

QStringList DocumentLines(const TLogMemo *memo)
{
    return memo->toPlainText().split('\n');
}

QPoint PointOfLine(TLogMemo *memo, int line)
{
    const QTextBlock block = memo->document()->findBlockByNumber(line - 1);
    return memo->cursorRect(QTextCursor(block)).center() + QPoint(20, 0);
}

void ClickLine(TLogMemo *memo, int line)
{
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, PointOfLine(memo, line));
}

// Whether the gutter shows a red (multiplier) mark beside the line.
bool RedMarkBeside(TLogMemo *memo, int line)
{
    const QImage gutter = memo->Gutter()->grab().toImage();
    const int y = PointOfLine(memo, line).y();
    for (int x = 0; x < gutter.width(); ++x) {
        const QColor c = gutter.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 80 && c.blue() < 80)
            return true;
    }
    return false;
}

// Runs work on the QSO editor once it is shown modally; the editor is closed should it fail.
void WhenEditorShows(std::function<void(TQsoEditForm *)> work)
{
    QTimer::singleShot(0, [work] {
        auto *editor = qobject_cast<TQsoEditForm *>(QApplication::activeModalWidget());
        if (!editor) {
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            QFAIL("the QSO editor is not shown");
        }
        work(editor);
        if (editor->isVisible() && QTest::currentTestFailed())
            editor->reject();
    });
}

void Click(QWidget *w, const char *name)
{
    QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton);
}

void Retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

const QStringList GoldenLines = {"DL1ABC:0", "RA3AB:0",  "UA9CDC:0", "JA1XYZ:0", "OK1ABC:0",
                                 "SP5ABC:0", "DL1ABC:3", "DL1ABC:0", "K1ABC:0",  "W1AW:-",
                                 "UA6AB:0",  "PY2ABC:0", "ZS6ABC:0"};

} // namespace

class TestLogQsoForm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TContestStation> m_station;
    std::unique_ptr<TIniStore> m_ini;
    std::unique_ptr<TLogQsoForm> m_form;

    TLogStore &Log() { return *m_station->s.log; }
    TScriptedPrompts &Prompts() { return m_station->s.prompts; }
    TLogMemo *Memo() { return m_form->LogMemo(); }

private slots:
    void initTestCase()
    {
        m_station = std::make_unique<TContestStation>();
        m_ini = std::make_unique<TIniStore>(m_station->s.folders.programFolder + "kordvex.ini");
    }

    // The CQ-WW-CW golden log (13 QSOs) in a log view that is shown.
    void init()
    {
        m_station->LogGolden("cq-ww-cw.golden");
        Prompts().shown.clear();
        m_form =
            std::make_unique<TLogQsoForm>(m_station->book, m_station->holder, *m_ini, Prompts());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup() { m_form.reset(); }

    void linesAndMarksAfterLoad()
    {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Log QSO"));
        QVERIFY(!(m_form->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(DescribeLines(m_form->Lines()), GoldenLines);
        const QStringList lines = DocumentLines(Memo());
        QCOMPARE(lines.size(), 13);
        for (int n = 1; n <= 13; ++n)
            QCOMPARE(lines[n - 1], QsoLineText(Log().SelectQso(n)));
        QVERIFY(Memo()->isReadOnly());
        QCOMPARE(Memo()->font().pixelSize(), 12);
        QVERIFY(Memo()->GutterWidth() >= 48);
        // The caret waits at the end; the marks are in the gutter.
        QCOMPARE(Memo()->CaretLine(), 13);
        QVERIFY(RedMarkBeside(Memo(), 1));
        QVERIFY(!RedMarkBeside(Memo(), 7));
        QVERIFY(RedMarkBeside(Memo(), 8));
        QVERIFY(Child<QPushButton>(m_form.get(), "btRemove")->font().bold());
    }

    void aClickSelectsTheLineInYellowOnBlack()
    {
        ClickLine(Memo(), 3);
        QCOMPARE(Memo()->CaretLine(), 3);
        QCOMPARE(m_form->Lines().SelectedLine(), 3);
        ClickLine(Memo(), 5);
        QCOMPARE(m_form->Lines().SelectedLine(), 5);
        const QList<QTextEdit::ExtraSelection> selections = Memo()->extraSelections();
        QCOMPARE(selections.size(), 1);
        QCOMPARE(selections[0].cursor.blockNumber(), 4);
        QCOMPARE(selections[0].format.background().color(), QColor(Qt::black));
        QCOMPARE(selections[0].format.foreground().color(), QColor(255, 255, 0));
    }

    void addInsertsBeforeTheCaretLine()
    {
        ClickLine(Memo(), 5);
        const TQso fifth = Log().SelectQso(5);
        WhenEditorShows([&](TQsoEditForm *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Editor QSO"));
            QCOMPARE(Child<QDateEdit>(editor, "DatePick")->date(), QDate(2024, 11, 23));
            QCOMPARE(Child<QLineEdit>(editor, "CallEdit")->text(), QString());
            QCOMPARE(Child<QLineEdit>(editor, "FreqEdit")->text(), QStringLiteral("14018"));
            QCOMPARE(Child<QLabel>(editor, "lbMode")->text(), QStringLiteral("  CW"));
            QTest::keyClicks(Child<QLineEdit>(editor, "CallEdit"), "sp9xyz");
            QCOMPARE(Child<QLineEdit>(editor, "CallEdit")->text(), QStringLiteral("SP9XYZ"));
            QTest::keyClicks(Child<QLineEdit>(editor, "RxEdit"), "599 15");
            Click(editor, "btOK");
        });
        Click(m_form.get(), "btAdd");
        // Scored where it stands: zone 15 and SP are new on 20 m before OK1ABC (still a new
        // country) and SP5ABC (no longer anything new).
        QStringList expected = GoldenLines;
        expected.insert(4, "SP9XYZ:0");
        expected[6] = "SP5ABC:-";
        QCOMPARE(DescribeLines(m_form->Lines()), expected);
        const TQso inserted = Log().SelectQso(5);
        QCOMPARE(inserted.DT, fifth.DT);
        QCOMPARE(inserted.FREQ, fifth.FREQ);
        QCOMPARE(inserted.SCORE, quint16(1));
        QCOMPARE(DocumentLines(Memo()).size(), 14);
        QCOMPARE(DocumentLines(Memo())[4], QsoLineText(inserted));
        QCOMPARE(DocumentLines(Memo())[6], QsoLineText(Log().SelectQso(7)));
        QVERIFY(RedMarkBeside(Memo(), 5));
        QVERIFY(RedMarkBeside(Memo(), 6));
        QVERIFY(!RedMarkBeside(Memo(), 7));
        QVERIFY(!RedMarkBeside(Memo(), 8));
    }

    void theEditorRefusesAnEmptyCall()
    {
        ClickLine(Memo(), 2);
        const quint32 checksum = Log().LogChecksum();
        WhenEditorShows([&](TQsoEditForm *editor) {
            QCOMPARE(Child<QLineEdit>(editor, "CallEdit")->text(), QStringLiteral("RA3AB"));
            Retype(Child<QLineEdit>(editor, "CallEdit"), "");
            Click(editor, "btOK");
            QCOMPARE(Prompts().Texts(), QStringList{"В связи нет позывного."});
            QVERIFY(editor->isVisible()); // still open, nothing stored
            Click(editor, "btCancel");
        });
        Click(m_form.get(), "btEdit");
        QCOMPARE(Log().LogChecksum(), checksum);
        QCOMPARE(DescribeLines(m_form->Lines()), GoldenLines);
    }

    void cancelledAddThenEditOfAnotherLine()
    {
        ClickLine(Memo(), 3);
        WhenEditorShows([](TQsoEditForm *editor) {
            QTest::keyClicks(Child<QLineEdit>(editor, "CallEdit"), "OH2AA");
            Click(editor, "btCancel");
        });
        Click(m_form.get(), "btAdd");
        QCOMPARE(Log().QsoCount(), 13);
        QCOMPARE(DescribeLines(m_form->Lines()), GoldenLines);

        ClickLine(Memo(), 9);
        WhenEditorShows([](TQsoEditForm *editor) {
            QCOMPARE(Child<QLineEdit>(editor, "CallEdit")->text(), QStringLiteral("K1ABC"));
            QCOMPARE(Child<QLineEdit>(editor, "RxEdit")->text(), QStringLiteral("599 05"));
            Retype(Child<QLineEdit>(editor, "CallEdit"), "k1xyz");
            // Whatever is in the frequency box, the band arrows set the band's frequency.
            Retype(Child<QLineEdit>(editor, "FreqEdit"), "7777");
            auto *band = Child<TUpDown>(editor, "UpDownBand");
            QTest::mouseClick(band->NextButton(), Qt::LeftButton);
            QCOMPARE(Child<QLineEdit>(editor, "FreqEdit")->text(), QStringLiteral("14050"));
            auto *mode = Child<TUpDown>(editor, "UpDownMode");
            QTest::mouseClick(mode->PreviousButton(), Qt::LeftButton);
            QCOMPARE(Child<QLabel>(editor, "lbMode")->text(), QStringLiteral(" SSB"));
            Click(editor, "btOK");
        });
        Click(m_form.get(), "btEdit");
        const TQso edited = Log().SelectQso(9);
        QCOMPARE(edited.CALS, QStringLiteral("K1XYZ"));
        QCOMPARE(edited.FREQ, 14050);
        QCOMPARE(edited.MODE, quint8(0));
        // Now on 20 m SSB, a mode CQ WW CW does not count: kept, marked like a repeat, nothing.
        QCOMPARE(edited.SCORE + edited.MULTI + edited.BONUS, 0);
        QCOMPARE(DocumentLines(Memo())[8], QsoLineText(edited));
        QCOMPARE(DescribeLines(m_form->Lines())[8], QStringLiteral("K1XYZ:3"));
        // W1AW is now the first station of zone 5 and K on 40 m.
        QCOMPARE(DescribeLines(m_form->Lines())[9], QStringLiteral("W1AW:0"));
        QCOMPARE(Log().SelectQso(10).MULTI, quint16(2));
    }

    void deleteAsksFirst()
    {
        // What the team hears of: the log book's change (the network sends it on).
        QSignalSpy sent(&m_station->book, &TLogBook::LogChanged);
        ClickLine(Memo(), 3);
        Prompts().confirmAnswers = {false};
        Click(m_form.get(), "btRemove");
        QCOMPARE(Prompts().Texts(), QStringList{"Удалить UA9CDC"});
        QVERIFY(Prompts().shown[0].cancelByDefault);
        QCOMPARE(DescribeLines(m_form->Lines()), GoldenLines);
        QCOMPARE(sent.size(), 0);

        Prompts().confirmAnswers = {true};
        Click(m_form.get(), "btRemove");
        QStringList expected = GoldenLines;
        expected.removeAt(2);
        QCOMPARE(DescribeLines(m_form->Lines()), expected);
        QCOMPARE(DocumentLines(Memo()).size(), 12);
        QCOMPARE(DocumentLines(Memo())[2], QsoLineText(Log().SelectQso(3)));
        QVERIFY(!RedMarkBeside(Memo(), 6)); // the repeat of DL1ABC moved up from line 7
        QCOMPARE(sent.size(), 1);
        const TLogChange deleted = sent.first().first().value<TLogChange>();
        QCOMPARE(deleted.kind, TLogChange::Kind::Deleted);
        QCOMPARE(deleted.guid, 3);
        QVERIFY(!deleted.remote);
        // Zone 17 and UA9 on 20 m count again.
        TQso again = Log().SelectQso(1);
        again.CALS = "UA9CXX";
        again.RXNR = "59917";
        QCOMPARE(m_station->Log(again).MULTI, quint16(2));
    }

    // Insert adds before the caret's line, Enter edits it, Delete deletes it, and the highlight
    // follows the arrow keys.
    void commandsFromTheKeyboard()
    {
        ClickLine(Memo(), 2);
        QTest::keyClick(Memo(), Qt::Key_Down);
        QTest::keyClick(Memo(), Qt::Key_Down);
        QCOMPARE(Memo()->CaretLine(), 4);
        QCOMPARE(m_form->Lines().SelectedLine(), 4);
        QTest::keyClick(Memo(), Qt::Key_Up);
        QCOMPARE(m_form->Lines().SelectedLine(), 3);

        WhenEditorShows([](TQsoEditForm *editor) {
            QCOMPARE(Child<QLineEdit>(editor, "CallEdit")->text(), QStringLiteral("UA9CDC"));
            Retype(Child<QLineEdit>(editor, "CallEdit"), "UA9CDD");
            Click(editor, "btOK");
        });
        QTest::keyClick(Memo(), Qt::Key_Return);
        QCOMPARE(Log().SelectQso(3).CALS, QStringLiteral("UA9CDD"));

        WhenEditorShows([](TQsoEditForm *editor) {
            QCOMPARE(Child<QLineEdit>(editor, "CallEdit")->text(), QString()); // a new QSO
            QTest::keyClicks(Child<QLineEdit>(editor, "CallEdit"), "OH2XYZ");
            QTest::keyClicks(Child<QLineEdit>(editor, "RxEdit"), "599 15");
            Click(editor, "btOK");
        });
        QTest::keyClick(Memo(), Qt::Key_Insert);
        QCOMPARE(Log().SelectQso(3).CALS, QStringLiteral("OH2XYZ"));
        QCOMPARE(Log().QsoCount(), 14);

        // The caret and the highlight are both on the new QSO; Down goes to the one after it,
        // and Delete asks about the line that is highlighted.
        QCOMPARE(Memo()->CaretLine(), 3);
        QCOMPARE(m_form->Lines().SelectedLine(), 3);
        QTest::keyClick(Memo(), Qt::Key_Down);
        QCOMPARE(Memo()->CaretLine(), 4);
        QCOMPARE(m_form->Lines().SelectedLine(), 4);
        Prompts().confirmAnswers = {false};
        QTest::keyClick(Memo(), Qt::Key_Delete);
        QCOMPARE(Prompts().Texts().last(), QStringLiteral("Удалить UA9CDD"));
        QTest::keyClick(Memo(), Qt::Key_Up);
        QCOMPARE(m_form->Lines().SelectedLine(), 3);
        Prompts().confirmAnswers = {true};
        QTest::keyClick(Memo(), Qt::Key_Delete);
        QCOMPARE(Prompts().Texts().last(), QStringLiteral("Удалить OH2XYZ"));
        QCOMPARE(Log().QsoCount(), 13);
        QCOMPARE(Log().SelectQso(3).CALS, QStringLiteral("UA9CDD"));
        QCOMPARE(Memo()->CaretLine(), m_form->Lines().SelectedLine());
    }

    // A QSO logged at the entry window: the caret and the highlight both go to it, and the view
    // shows its lines from their first character.
    void aNewQsoIsTheSelectedLine()
    {
        ClickLine(Memo(), 4);
        TQso qso = Log().SelectQso(13);
        qso.CALS = QStringLiteral("OH2XYZ");
        qso.RXNR = QStringLiteral("599 15");
        qso.DT += 1.0 / 1440;
        m_station->book.Append(qso);
        QCOMPARE(Memo()->CaretLine(), 14);
        QCOMPARE(m_form->Lines().SelectedLine(), 14);
        QCOMPARE(Memo()->horizontalScrollBar()->value(), Memo()->horizontalScrollBar()->minimum());
        QCOMPARE(Memo()->textCursor().positionInBlock(), 0);
    }

    // A QSO logged adds its line at the end of the text: the lines before it are not set again,
    // which would lay out the whole log for every QSO.
    void aNewQsoChangesOnlyTheEndOfTheText()
    {
        QTextDocument *document = Memo()->document();
        const int end = document->characterCount() - 1;
        QSignalSpy changes(document, &QTextDocument::contentsChange);
        TQso qso = Log().SelectQso(13);
        qso.CALS = QStringLiteral("OH2XYZ");
        qso.RXNR = QStringLiteral("599 15");
        qso.DT += 1.0 / 1440;
        m_station->book.Append(qso);
        QVERIFY(!changes.isEmpty());
        for (const QList<QVariant> &change : std::as_const(changes)) {
            QVERIFY2(change.at(0).toInt() >= end,
                     qPrintable(QString::number(change.at(0).toInt())));
            QCOMPARE(change.at(1).toInt(), 0); // nothing taken away
        }
        QCOMPARE(document->blockCount(), 14);
        QCOMPARE(document->lastBlock().text(), m_form->Lines().Text(14));
    }

    // A log of one QSO: its line starts right of the gutter, not under it.
    void theOnlyLineIsWhole()
    {
        const TQso first = Log().SelectQso(1);
        m_form.reset();
        m_station->book.Erase();
        m_station->book.Append(first);
        m_form =
            std::make_unique<TLogQsoForm>(m_station->book, m_station->holder, *m_ini, Prompts());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        QCOMPARE(DocumentLines(Memo()), QStringList{QsoLineText(first)});
        QVERIFY(Memo()->viewport()->geometry().left() >= Memo()->GutterWidth());
        QCOMPARE(Memo()->horizontalScrollBar()->value(), Memo()->horizontalScrollBar()->minimum());
    }

    // A window's close box (drawn by some window managers whatever the window asks) and Alt+F4
    // leave the log view where it is.
    void theWindowManagerCannotCloseIt()
    {
        // What the window system asks when its close box is clicked.
        // (sendEvent would clear the mark of an event from the window system).
        struct Handler : TLogQsoForm
        {
            using TLogQsoForm::closeEvent;
        };
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        (m_form.get()->*(&Handler::closeEvent))(&close);
        QVERIFY(!close.isAccepted());
        QVERIFY(m_form->isVisible());
        // The program itself may still close it.
        QVERIFY(m_form->close());
    }

    // A long call or exchange widens its column instead of losing characters, also with one QSO.
    void longTextsShowWhole()
    {
        m_station->book.Erase();
        TQso q = MakeQso("VP2V/W1ABCDEFGH", 0, "599 12345678901", "599 DLMOSCOWCITY");
        m_station->book.Append(q);
        const QString line = DocumentLines(Memo()).value(0);
        QVERIFY2(line.contains("|VP2V/W1ABCDEFGH|"), qPrintable(line));
        QVERIFY2(line.contains("|599 12345678901|"), qPrintable(line));
        QVERIFY2(line.contains("|599 DLMOSCOWCITY|"), qPrintable(line));
        // The window is wide enough for the whole line.
        const QFontMetrics metrics(Memo()->font());
        QVERIFY(metrics.horizontalAdvance(line) <= Memo()->viewport()->width());
        // Short texts keep the fixed columns.
        QCOMPARE(QsoLineText(MakeQso("UA3ABC"), true), QsoLineText(MakeQso("UA3ABC")));
    }

    void undoAndRedoFromTheKeyboard_data()
    {
        QTest::addColumn<QKeyCombination>("redo");
        QTest::newRow("Ctrl+Y") << QKeyCombination(Qt::ControlModifier, Qt::Key_Y);
        QTest::newRow("Ctrl+Shift+Z")
            << QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
    }
    void undoAndRedoFromTheKeyboard()
    {
        QFETCH(QKeyCombination, redo);
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        ClickLine(Memo(), 1);
        Prompts().confirmAnswers = {true};
        Click(m_form.get(), "btRemove");
        QStringList deleted = GoldenLines;
        deleted.removeFirst();
        deleted[5] = "DL1ABC:0"; // the repeat on 20 m is the multiplier now
        QCOMPARE(DescribeLines(m_form->Lines()), deleted);

        QTest::keyClick(Memo(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(DescribeLines(m_form->Lines()), GoldenLines);
        QCOMPARE(DocumentLines(Memo())[0], QsoLineText(Log().SelectQso(1)));
        QTest::keyClick(Memo(), redo.key(), redo.keyboardModifiers());
        QCOMPARE(DescribeLines(m_form->Lines()), deleted);
        QCOMPARE(Log().QsoCount(), 12);
        QCOMPARE(Prompts().Texts(), QStringList{"Удалить DL1ABC"}); // asked once, not again
    }

    void linesFollowQsosLoggedElsewhere()
    {
        TQso q = Log().SelectQso(13);
        q.CALS = "VK2ABC";
        q.RXNR = "59930";
        q.FREQ = 28012;
        const TQso logged = m_station->Log(q);
        QCOMPARE(DescribeLines(m_form->Lines()).last(), QStringLiteral("VK2ABC:0"));
        QCOMPARE(DocumentLines(Memo()).last(), QsoLineText(logged));
        QCOMPARE(Memo()->CaretLine(), 14);
        m_station->book.Erase();
        QCOMPARE(m_form->Lines().Count(), 0);
        QCOMPARE(Memo()->toPlainText(), QString());
    }

    void positionIsKeptInTheIniFile()
    {
        // Wider than its lines need (it is never narrower), lower than it opens, and whole on the
        // screen.
        const QSize size(std::min(m_form->minimumSizeHint().width() + 50,
                                  m_form->screen()->availableGeometry().width() - 40),
                         300);
        m_form->move(40, 50);
        m_form->resize(size);
        m_form.reset();
        QCOMPARE(m_ini->Value("LOG", "Width").toInt(), size.width());
        QCOMPARE(m_ini->Value("LOG", "Height").toInt(), 300);
        m_form =
            std::make_unique<TLogQsoForm>(m_station->book, m_station->holder, *m_ini, Prompts());
        QCOMPARE(m_form->size(), size);
        QCOMPARE(m_form->pos(), QPoint(40, 50));
    }

    // A place kept on a bigger screen is brought wholly onto this one: moved, and made smaller
    // where it must.
    void aPlaceFromABiggerScreenComesOnThisOne()
    {
        const QRect screen = m_form->screen()->availableGeometry();
        m_form.reset();
        m_ini->SetValue("LOG", "Left", screen.right() + 300);
        m_ini->SetValue("LOG", "Top", screen.bottom() - 100);
        m_ini->SetValue("LOG", "Height", screen.height() + 400);
        m_form =
            std::make_unique<TLogQsoForm>(m_station->book, m_station->holder, *m_ini, Prompts());
        QVERIFY2(screen.contains(m_form->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                          .arg(m_form->x())
                                                                          .arg(m_form->y())
                                                                          .arg(m_form->width())
                                                                          .arg(m_form->height())));
        QCOMPARE(m_form->height(), screen.height());
    }

    void workedMultipliersAfterARestartEqualThoseOfTheStoredLog()
    {
        const TGoldenLog golden = ReadGoldenLog("cq-ww-cw.golden");
        TProgramFolder home;
        QList<std::pair<QString, QString>> config{{"MyFileContest", golden.contestFile},
                                                  {"MyContest", golden.contestId}};
        for (auto it = golden.config.cbegin(); it != golden.config.cend(); ++it)
            config.append({it.key(), it.value()});
        home.Configure(config);
        QStringList worked;
        {
            TScriptedPrompts prompts;
            TStation station(home.folders, prompts);
            QVERIFY(station.Start());
            TRules &rules = station.Rules().Rules();
            for (TQso q : golden.qsos) {
                q.RXNR = rules.FormatRxNr(q);
                station.Book().Append(q);
            }
            worked = WorkedValues(rules);
        }
        QVERIFY(worked.join(" ").contains("ZS")); // the countries of 10 m, among others
        TScriptedPrompts prompts;
        TStation station(home.folders, prompts);
        QVERIFY(station.Start());
        TLogQsoForm view(station.Book(), station.Rules(), station.Ini(), prompts);
        QCOMPARE(DescribeLines(view.Lines()), GoldenLines);
        QCOMPARE(WorkedValues(station.Rules().Rules()), worked);
        // A reloaded view leaves them as they are.
        view.LoadLogView();
        QCOMPARE(WorkedValues(station.Rules().Rules()), worked);
    }
};

QTEST_MAIN(TestLogQsoForm)
#include "tst_logqsoform.moc"
