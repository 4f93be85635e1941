// SPDX-License-Identifier: MIT
// The archive in the window: Find Sources and Add to Archive reach the
// archive, the window and the reporter as they should. The archive's own
// results are tested with the archive; here only the wiring and what the
// commands decide (names, the documents listed, the messages).
#include "archive/archive.h"
#include "core/normalise.h"
#include "ui/archivechoice.h"
#include "ui/archivecommands.h"
#include "ui/frmmain.h"
#include "ui/numericfield.h"
#include "uitest.h"

#include <QDateTime>
#include <QFile>
#include <QMenu>
#include <QProgressDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using glenvary::archive::TArchive;
using glenvary::archive::TOpenMode;
using glenvary::ui::TArchiveChoice;
using glenvary::ui::TArchiveCommands;
using glenvary::ui::TArticleEditor;
using glenvary::ui::TfrmMain;
using glenvary::ui::TSource;
using glenvary::uitest::Q;
using glenvary::uitest::TakeReportedErrors;
using glenvary::uitest::TakeReportedWarnings;

namespace {

constexpr int kCommandTimeoutMs = 30000;
const std::u16string kSource = u"The quick brown fox jumps over the lazy dog near the quiet river bank today.";
const std::u16string kArticle2 =
    u"Some new words open this. The quick brown fox jumps over the lazy dog near the quiet river bank today. "
    u"More words follow here.";

// Answers the commands' dialogs and records what they were asked.
struct TFakeDialogs final : glenvary::ui::TArchiveDialogs {
    std::optional<TArchiveChoice> choice;
    int choicesAsked = 0;
    std::optional<std::size_t> pick;
    std::vector<QString> listed;
    QStringList informed;

    std::optional<TArchiveChoice> EditChoice(QWidget*, const TArchiveChoice&) override
    {
        ++choicesAsked;
        return choice;
    }
    std::optional<std::size_t> ChooseSource(QWidget*, const QString&, const std::vector<TSource>& sources) override
    {
        for (const TSource& source : sources) {
            listed.push_back(glenvary::ui::DescribeSource(source));
        }
        return pick;
    }
    void Inform(QWidget*, const QString& message) override { informed.append(message); }
};

glenvary::archive::TCheckedDocument Checked(std::int64_t id, std::int32_t duplicated, double percent)
{
    glenvary::archive::TCheckedDocument checked;
    checked.document.id = id;
    checked.document.name = "doc" + std::to_string(id);
    checked.articleDuplicatedWords = duplicated;
    checked.articlePercent = percent;
    return checked;
}

} // namespace

class TArchiveCommandsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<TfrmMain> window_;
    TFakeDialogs* dialogs_ = nullptr;

    TArchiveCommands& Commands() const { return *window_->findChild<TArchiveCommands*>(); }
    TArticleEditor* Editor(int side) const
    {
        return glenvary::uitest::FindControl<TArticleEditor>(*window_, QStringLiteral("rchArticle%1").arg(side));
    }
    QString ArchivePath(const QString& name) const { return dir_.filePath(name); }
    // An archive holding `texts` under the names doc1, doc2...
    QString MakeArchive(const QString& name, const std::vector<std::u16string>& texts) const
    {
        const QString path = ArchivePath(name);
        auto opened = TArchive::Open(path.toStdString(), TOpenMode::CreateIfMissing);
        if (!opened) {
            qFatal("%s", opened.Error().c_str());
        }
        std::vector<glenvary::archive::TNewDocument> documents;
        for (const std::u16string& text : texts) {
            documents.push_back({"doc" + std::to_string(documents.size() + 1), text});
        }
        if (!opened.Value().Add(documents)) {
            qFatal("cannot fill %s", qPrintable(path));
        }
        return path;
    }
    // Runs `command` and waits until its result has been shown.
    template <typename Command>
    bool RunAndWait(const Command& command)
    {
        QSignalSpy finished(&Commands(), &TArchiveCommands::Finished);
        command();
        return finished.wait(kCommandTimeoutMs);
    }
    void MakeWindow()
    {
        window_ = std::make_unique<TfrmMain>();
        auto dialogs = std::make_unique<TFakeDialogs>();
        dialogs_ = dialogs.get();
        Commands().SetDialogs(std::move(dialogs));
        window_->show();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // The remembered archive goes to the test's folder, not the person's.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.filePath(QStringLiteral("settings")));
    }
    void init()
    {
        QSettings(QStringLiteral("Glenvary"), QStringLiteral("Glenvary")).clear();
        MakeWindow();
    }
    void cleanup()
    {
        window_.reset();
        QVERIFY2(glenvary::uitest::NothingReported(), "unexpected report");
    }

    void findSourcesListsTheDocumentAndLoadsItAsArticle1()
    {
        const QString path = MakeArchive(QStringLiteral("find.glenvary"), {kSource, u"Nothing alike at all in this one."});
        Editor(1)->SetText(u"What article 1 held before.");
        Editor(2)->SetText(kArticle2);
        dialogs_->choice = TArchiveChoice{path, 5};
        dialogs_->pick = 0;
        // Ctrl+Shift+F from article 1's editor: the shortcut is the window's.
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        Editor(1)->setFocus();
        QVERIFY(RunAndWait([&] { QTest::keyClick(Editor(1), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }));
        // No archive was chosen, so the settings came first.
        QCOMPARE(dialogs_->choicesAsked, 1);
        QCOMPARE(dialogs_->listed, (std::vector<QString>{QStringLiteral("doc1: 62.5% of Article 2, 100.0% of the document")}));
        QCOMPARE(Q(Editor(1)->Text()), Q(kSource));
        // Compare was pressed: article 1 is marked, and its figure is the listed share.
        QVERIFY(glenvary::uitest::LookLetters(*Editor(1)->document()).contains(QLatin1Char('A')));
        QCOMPARE(glenvary::uitest::FindControl<glenvary::ui::TNumericField>(*window_, QStringLiteral("edtDuplicate"))->text(),
                 QStringLiteral("62"));
        // One Ctrl+Z brings back what article 1 held.
        QTest::keyClick(Editor(1), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Q(Editor(1)->Text()), QStringLiteral("What article 1 held before."));
        // The choice is remembered for the next window.
        QCOMPARE(glenvary::ui::ReadArchiveChoice(QSettings(QStringLiteral("Glenvary"), QStringLiteral("Glenvary"))),
                 (TArchiveChoice{path, 5}));
        window_.reset();
        MakeWindow();
        QCOMPARE(Commands().Choice(), (TArchiveChoice{path, 5}));
    }

    void menusOfferTheCommandsOfTheirSide_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QStringList>("archiveItems");
        QTest::newRow("article 1") << 1 << QStringList{QStringLiteral("Add to Archive"), QStringLiteral("Archive Settings...")};
        QTest::newRow("article 2") << 2
                                   << QStringList{QStringLiteral("Find Sources..."), QStringLiteral("Add to Archive"),
                                                  QStringLiteral("Archive Settings...")};
    }
    void menusOfferTheCommandsOfTheirSide()
    {
        QFETCH(int, side);
        QFETCH(QStringList, archiveItems);
        const std::unique_ptr<QMenu> menu(Editor(side)->ContextMenu(QPoint()));
        QStringList items;
        for (const QAction* action : menu->actions()) {
            items.append(action->text());
        }
        QCOMPARE(items.mid(items.size() - archiveItems.size()), archiveItems);
        // The menu's Add to Archive adds this side's article.
        const QString path = ArchivePath(QStringLiteral("menu%1.glenvary").arg(side));
        dialogs_->choice = TArchiveChoice{path, 10};
        Editor(side)->SetText(u"Typed into this side only.");
        QVERIFY(RunAndWait([&] { menu->actions().at(menu->actions().size() - 2)->trigger(); }));
        QCOMPARE(dialogs_->informed.size(), 1);
        QVERIFY2(dialogs_->informed.front().startsWith(QStringLiteral("Article %1 was added to %2 as \"Article %1 (")
                                                           .arg(side)
                                                           .arg(path)),
                 qPrintable(dialogs_->informed.front()));
    }

    void addToArchiveStoresTheTextOnceUnderItsName()
    {
        const QString path = ArchivePath(QStringLiteral("add.glenvary"));
        dialogs_->choice = TArchiveChoice{path, 10};
        Editor(2)->SetText(kArticle2);
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        Editor(2)->setFocus();
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(RunAndWait([&] { QTest::keyClick(Editor(2), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); }));
        auto opened = TArchive::Open(path.toStdString(), TOpenMode::Existing);
        QVERIFY(opened.Ok());
        auto listed = opened.Value().List();
        QVERIFY(listed.Ok());
        QCOMPARE(listed.Value().size(), std::size_t{1});
        const QString name = QString::fromStdString(listed.Value().front().name);
        QVERIFY2(name == glenvary::ui::ArchiveDocumentName({}, 2, before)
                     || name == glenvary::ui::ArchiveDocumentName({}, 2, QDateTime::currentDateTime()),
                 qPrintable(name));
        QCOMPARE(Q(opened.Value().Text(listed.Value().front().id).Value()), Q(kArticle2));
        // The same text again is not stored twice, and the person is told where it is.
        QVERIFY(RunAndWait([&] { Commands().AddToArchive(2); }));
        QCOMPARE(dialogs_->informed,
                 (QStringList{QStringLiteral("Article 2 was added to %1 as \"%2\".").arg(path, name),
                              QStringLiteral("Article 2 is already stored in %1 as \"%2\".").arg(path, name)}));
        QCOMPARE(dialogs_->choicesAsked, 1);
    }

    void failuresAreWarningsThatNameTheArchive_data()
    {
        QTest::addColumn<QString>("archive");
        QTest::addColumn<bool>("find");
        QTest::addColumn<QString>("article");
        QTest::addColumn<QString>("warning");
        QTest::newRow("find in no archive") << QStringLiteral("missing.glenvary") << true << Q(kArticle2)
                                            << QStringLiteral("Find Sources did not check Article 2: cannot open %1: no such archive.");
        QTest::newRow("find in a damaged archive") << QStringLiteral("damaged.glenvary") << true << Q(kArticle2)
                                                   << QStringLiteral("Find Sources did not check Article 2: cannot open %1: not a Glenvary archive.");
        QTest::newRow("add to a damaged archive") << QStringLiteral("damaged.glenvary") << false << Q(kArticle2)
                                                  << QStringLiteral("Article 2 was not added: cannot open %1: not a Glenvary archive.");
        QTest::newRow("find for a blank article") << QStringLiteral("blank.glenvary") << true << QStringLiteral(" \n\t ")
                                                  << QStringLiteral("Find Sources did not run: Article 2 is blank, so there is nothing to look for in %1.");
        QTest::newRow("add a blank article") << QStringLiteral("blank.glenvary") << false << QString()
                                             << QStringLiteral("Add to Archive did not run: Article 2 is blank, so there is nothing to add to %1.");
        QTest::newRow("find on a server that does not answer")
            << QStringLiteral("postgresql://glenvary:secret@127.0.0.1:1/archive") << true << Q(kArticle2)
            << QStringLiteral("Find Sources did not check Article 2: cannot open postgresql://glenvary@127.0.0.1:1/archive");
    }
    void failuresAreWarningsThatNameTheArchive()
    {
        QFETCH(QString, archive);
        QFETCH(bool, find);
        QFETCH(QString, article);
        QFETCH(QString, warning);
        const bool server = archive.startsWith(QStringLiteral("postgresql:"));
        const QString address = server ? archive : ArchivePath(archive);
        if (archive.startsWith(QStringLiteral("damaged"))) {
            QFile file(address);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("SQLite format 3\0 but nothing after it", 38);
        }
        dialogs_->choice = TArchiveChoice{address, 10};
        QVERIFY(Commands().EditSettings());
        Editor(2)->SetText(glenvary::uitest::U16(article));
        const auto command = [&] { find ? Commands().FindSources() : Commands().AddToArchive(2); };
        if (glenvary::core::IsBlankArticle(glenvary::uitest::U16(article))) {
            command();
        } else {
            QVERIFY(RunAndWait(command));
        }
        const QStringList warnings = TakeReportedWarnings();
        QCOMPARE(warnings.size(), 1);
        if (server) {
            QVERIFY2(warnings.front().startsWith(warning) && !warnings.front().contains(QStringLiteral("secret")),
                     qPrintable(warnings.front()));
        } else {
            QCOMPARE(warnings.front(), warning.arg(address));
        }
        QVERIFY(dialogs_->informed.isEmpty() && dialogs_->listed.empty());
    }

    void cancelShowsNothingAndClosingWhileACheckRunsEndsIt()
    {
        // Long documents that all share a passage with article 2, so that
        // the check is still comparing when it is cancelled or the window
        // goes.
        std::u16string filler;
        for (int i = 0; i < 3000; ++i) {
            filler += u"word" + glenvary::uitest::U16(QString::number(i % 997)) + u' ';
        }
        std::vector<std::u16string> texts;
        for (int i = 0; i < 40; ++i) {
            texts.push_back(filler + kSource + u" Copy " + glenvary::uitest::U16(QString::number(i)) + u'.');
        }
        const QString path = MakeArchive(QStringLiteral("long.glenvary"), texts);
        dialogs_->choice = TArchiveChoice{path, glenvary::ui::kMaxTopDocuments};
        dialogs_->pick = 0;
        QVERIFY(Commands().EditSettings());
        Editor(2)->SetText(kArticle2 + filler);

        QVERIFY(RunAndWait([&] {
            Commands().FindSources();
            auto* progress = window_->findChild<QProgressDialog*>(QStringLiteral("dlgArchiveProgress"));
            QVERIFY(progress != nullptr);
            // What its Cancel button and Esc do.
            Q_EMIT progress->canceled();
        }));
        QVERIFY(dialogs_->listed.empty() && dialogs_->informed.isEmpty());
        QVERIFY(!Commands().IsRunning());

        Commands().FindSources();
        QVERIFY(Commands().IsRunning());
        dialogs_ = nullptr;
        window_.reset();
    }

    void topSourcesLeaveOutDocumentsWithoutAMarkedWord()
    {
        glenvary::archive::TCheckReport report;
        report.compared = true;
        report.documents = {Checked(3, 40, 50.0), Checked(1, 0, 0.0), Checked(2, 8, 10.0), Checked(4, 1, 1.25)};
        std::vector<std::int64_t> ids;
        for (const TSource& source : glenvary::ui::TopSources(report, 2)) {
            ids.push_back(source.id);
        }
        QCOMPARE(ids, (std::vector<std::int64_t>{3, 2}));
        QCOMPARE(glenvary::ui::TopSources(report, 10).size(), std::size_t{3});
        QVERIFY(glenvary::ui::TopSources(report, 0).empty());
    }

    void namesAndStoredChoices()
    {
        const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 59));
        QCOMPARE(glenvary::ui::ArchiveDocumentName(QStringLiteral("notes.docx"), 1, when), QStringLiteral("notes.docx"));
        QCOMPARE(glenvary::ui::ArchiveDocumentName({}, 2, when), QStringLiteral("Article 2 (2024-03-09 07:05)"));
        QSettings settings(QStringLiteral("Glenvary"), QStringLiteral("Glenvary"));
        for (const auto& [stored, expected] :
             {std::pair{TArchiveChoice{QStringLiteral("a.glenvary"), 0}, TArchiveChoice{QStringLiteral("a.glenvary"), 1}},
              std::pair{TArchiveChoice{QStringLiteral("a.glenvary"), 500},
                        TArchiveChoice{QStringLiteral("a.glenvary"), glenvary::ui::kMaxTopDocuments}},
              std::pair{TArchiveChoice{QStringLiteral("  "), 7}, TArchiveChoice{QString(), 7}},
              std::pair{TArchiveChoice{QStringLiteral("a\nb"), 7}, TArchiveChoice{QString(), 7}}}) {
            glenvary::ui::WriteArchiveChoice(settings, stored);
            QCOMPARE(glenvary::ui::ReadArchiveChoice(settings), expected);
        }
    }
};

GLENVARY_UI_TEST_MAIN(TArchiveCommandsTest)
#include "archivecommands_test.moc"
