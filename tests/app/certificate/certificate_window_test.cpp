// The certificate button on the main window: what the certificate reads of
// the shown episode, its refusals, and where the item list is left.
#include "app/common/datafolder.h"
#include "app/common/kezdo.h"
#include "app/common/programinfo.h"
#include "app/windows/attekintform.h"
#include "platform/db/dataconnection.h"
#include "platform/print/printer.h"
#include "platform/print/recordingdevice.h"
#include "platform/sys/regional.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbcombo.h"
#include "platform/ui/events.h"
#include "platform/ui/maskedbox.h"
#include "printlib/clsPrint.h"
#include "printlib/frmPreview.h"
#include "printlib/winhelpers.h"
#include "tests/support/otherprogram.h"
#include "tests/support/scriptedboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using platform::db::Database;

namespace {

// A data folder of one program made current, a stored episode to review,
// and the recording printer in place of the default one.
template <class Base>
class CertificateFolder : public Base {
protected:
    virtual const ProgramInfo& program() const = 0;

    // Each fixture picks the program here. SetUp reads it for the data folder layout, the current
    // program, the message box title and the entered-data file, so it must already answer when
    // SetUp runs. The parameterized fixture answers from GetParam(), which gtest makes available
    // in SetUp.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Saved so TearDown can move the process-wide working directory back out of the temporary
        // folder.
        m_previous = QDir::currentPath();
        QString error;
        ASSERT_TRUE(makeDataFolder(m_dir.path(), program(), &error)) << error.toStdString();
        ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
        ProgramInfo::setCurrent(program());
        platform::setDefaultMsgBoxTitle(program().name);
        // Reset here and again in TearDown, so nothing one test leaves in the tracker reaches the
        // next.
        platform::ActivationTracker::instance().reset();
        // A fixed clock makes the date each printout calls today predictable.
        // header_dates_and_items_are_the_stored_ones_whatever_the_form_shows relies on it to count
        // that date exactly once. Held in an optional so TearDown can end it at a chosen point.
        m_regional.emplace("%Y.%m.%d.", "%H:%M:%S", QDateTime(QDate(2005, 8, 24), QTime(9, 59, 0)));
        // The platform takes ownership of the device through the moved unique_ptr. dev is only a
        // non-owning pointer for reading what was printed.
        auto d = std::make_unique<platform::RecordingDevice>(600);
        dev = d.get();
        platform::installPrintDevice(std::move(d));
        db = Database::open(QDir(m_dir.path()).filePath(program().enteredDataFile));
        // Every episode in these tests names this institute by Int_kod. One refusal case removes
        // it again.
        db->exec("insert into intadatok (int_kod, Int_neve) values ('1234', 'Városi Kórház')");
    }
    // Undoes SetUp. The window and the database handle must be released here. As members they are
    // declared before m_dir, so they would otherwise be destroyed after it, once the temporary
    // folder is already gone beneath them.
    void TearDown() override
    {
        window.reset();
        db.reset();
        m_regional.reset();
        platform::ActivationTracker::instance().reset();
        QDir::setCurrent(m_previous);
    }

    // The main window reviewing the stored episode 1.
    kezdo& openOnStoredEpisode()
    {
        // Assigning replaces, and destroys, any window an earlier call left.
        window = std::make_unique<kezdo>(program());
        // Stubbed so the single-instance check the window makes through it always answers no.
        window->anotherInstanceRunning = [] { return false; };
        window->show();
        // Triggering tete must leave SSCheck1 checked and Label1 on "1". These checks only report,
        // so the caller still gets the window if they fail.
        window->tete->trigger();
        EXPECT_TRUE(window->SSCheck1->isChecked());
        EXPECT_EQ(window->Label1->text(), "1");
        // Drops any box shown while opening, so callers see only the boxes of the action they
        // test.
        boxes->clear();
        return *window;
    }

    // Captures every message box. Tests read shown(), texts() or single(), and script answers in
    // advance through its arrow operator.
    testsupport::ScriptedBoxes boxes;
    platform::RecordingDevice* dev = nullptr;
    std::shared_ptr<Database> db;
    std::unique_ptr<kezdo> window;

private:
    // Removed, with everything made in it, when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_previous;
    std::optional<platform::ScopedRegional> m_regional;
};

// Runs on the program ProgramInfo::sebrix() returns. It has one stored episode (identifier 1, ward
// 0101) holding two items, and one item of episode 2 that must never reach this certificate.
class CertificateWindowTest : public CertificateFolder<::testing::Test> {
protected:
    const ProgramInfo& program() const override { return ProgramInfo::sebrix(); }

    void SetUp() override
    {
        CertificateFolder::SetUp();
        // 0202 exists only so it can be typed into the ward combo as a value different from the
        // stored one.
        db->exec("insert into Osztálykódok (Okod, Megnevezés, Ojelleg) values ('0101', 'Sebészet', '1'), "
                 "('0202', 'Belgyógyászat', '1')");
        db->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido, Okod, Ojele, Tdat, "
                 "Tido) values (1, '1234', '1', '111111111', '123456788', '01', '2005.08.01.', '08:00:00', '0101', "
                 "'0', '2005.08.05.', '12:00:00')");
        // B2 is stored before A1, so their printed order can only come from the query's sort. X9
        // belongs to episode 2.
        db->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Tipus, Me, Mkod) values "
                 "('1', 'B2', '1,00', 'Második', 'G', 'db', '11111'), ('1', 'A1', '2,00', 'Első', 'G', 'db', '11111'), "
                 "('2', 'X9', '1,00', 'Másé', 'G', 'db', '11111')");
    }

    // Joins the texts of every page of the newest document in page order, so an index comparison
    // reflects print order across pages.
    QStringList printedTexts() const
    {
        QStringList out;
        for (const auto& page : dev->documents().back().pages)
            out << page.texts();
        return out;
    }
};

} // namespace

// The typed ward 0202 is ignored, and the printout names 0101 from the stored episode. Both items
// share Tipus G and Mkod 11111, so Rkod decides and A1 prints before B2. Afterwards Data8 is left
// on the query that binds the identifier "1" as a parameter.
TEST_F(CertificateWindowTest, prints_the_shown_episode_with_its_stored_ward_and_leaves_its_items_listed)
{
    kezdo& w = openOnStoredEpisode();
    w.DBCombo1->setText("0202"); // a combo text that is not the episode's
    w.certificateButton()->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
    ASSERT_EQ(dev->documents().size(), 1u);
    const QStringList texts = printedTexts();
    EXPECT_TRUE(texts.contains("1234 Városi Kórház"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("0101 Sebészet ("); }))
        << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains("Törzsszám: 111111111"));
    EXPECT_TRUE(texts.indexOf("A1") < texts.indexOf("B2")) << "items by type, surgery and code";
    EXPECT_FALSE(texts.contains("X9")) << "only the shown episode's items";
    EXPECT_EQ(w.Data8->recordSource(), "select * from Ráfkódok where Azonosito= ? order by Tipus,Mkod,Rkod");
    EXPECT_EQ(w.Data8->recordSourceParams(), QVariantList{"1"});
}

TEST_F(CertificateWindowTest, a_ward_written_by_another_program_after_the_mode_began_is_found)
{
    // The ward is missing when the window opens and is written afterwards through a separate
    // connection. The certificate therefore has to read the ward table at print time rather than
    // rely on anything loaded when the window opened.
    db->exec("delete from Osztálykódok where Okod = '0101'");
    kezdo& w = openOnStoredEpisode();
    {
        testsupport::OtherProgram other(db->path());
        other.run("insert into Osztálykódok (Okod, Megnevezés, Ojelleg) values ('0101', 'Sebészet', '1')");
    }
    w.certificateButton()->click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
    ASSERT_EQ(dev->documents().size(), 1u);
    const QStringList texts = printedTexts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("0101 Sebészet ("); }))
        << texts.join('|').toStdString();
}

TEST_F(CertificateWindowTest, refusals_print_nothing_and_keep_the_shown_episodes_items)
{
    struct Case {
        const char* breakIt;
        QString message;
    };
    // The cases share one database and run in order. The first deletes the institute, so the
    // second must insert it again before removing ward 0101. Otherwise it would be refused for the
    // institute once more and never reach the ward check.
    const QList<Case> cases = {
        {"delete from intadatok", "Intézetnév hiba!"},
        {"insert into intadatok (int_kod, Int_neve) values ('1234', 'Városi Kórház');"
         "delete from Osztálykódok where Okod = '0101'",
         "Osztálynév hiba!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.breakIt);
        // Runs the statements of the case one after another; the second case holds two, separated
        // by a semicolon.
        db->execScript(c.breakIt);
        kezdo& w = openOnStoredEpisode();
        w.Data2->refresh();
        w.certificateButton()->click();
        const auto& box = boxes.single();
        EXPECT_EQ(box.text, c.message);
        EXPECT_EQ(box.title, "Figyelmeztetés");
        EXPECT_EQ(box.icon, platform::MsgIcon::Critical);
        EXPECT_TRUE(dev->documents().empty());
        // A refusal must leave the item list alone: Data8 still binds "1" and holds episode 1's
        // two items, with X9 left out.
        EXPECT_EQ(w.Data8->recordSourceParams(), QVariantList{"1"}) << "the list still shows the episode's items";
        EXPECT_EQ(w.Data8->recordset().recordCount(), 2);
        // A fresh window for each case; openOnStoredEpisode also clears the boxes the earlier case
        // left.
        window.reset();
    }
}

TEST_F(CertificateWindowTest, a_printer_failure_cancels_the_document_and_is_reported)
{
    kezdo& w = openOnStoredEpisode();
    // Every page start throws, so the failure strikes inside an open document. The outcome
    // expected is one box whose text carries the number 482, no recorded document marked ended,
    // and the printer left outside any document.
    dev->onPageStart = [](int) { throw platform::PrinterError(482, "Nyomtatóhiba"); };
    w.certificateButton()->click();
    const auto& box = boxes.single();
    EXPECT_TRUE(box.text.contains("482")) << box.text.toStdString();
    EXPECT_EQ(box.title, "Hiba");
    for (const auto& doc : dev->documents())
        EXPECT_FALSE(doc.ended) << "nothing of the certificate comes out";
    EXPECT_FALSE(platform::printer().inDocument());
}

TEST(WardCertificateWindow, the_ward_button_prints_the_ward_certificate_of_the_reviewed_episode)
{
    // Builds by hand what CertificateFolder::SetUp builds, for the program
    // ProgramInfo::zorivozure() returns. It then checks that program's ward certificate: the
    // button's name, header texts, the unit cut and the item order.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString old = QDir::currentPath();
    const ProgramInfo& z = ProgramInfo::zorivozure();
    QString error;
    ASSERT_TRUE(makeDataFolder(dir.path(), z, &error)) << error.toStdString();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ProgramInfo::setCurrent(z);
    platform::setDefaultMsgBoxTitle(z.name);
    platform::ActivationTracker::instance().reset();
    platform::ScopedRegional regional("%Y.%m.%d.", "%H:%M:%S", QDateTime(QDate(2005, 8, 24), QTime(9, 59, 0)));
    testsupport::ScriptedBoxes boxes;
    auto device = std::make_unique<platform::RecordingDevice>(600);
    platform::RecordingDevice* dev = device.get();
    platform::installPrintDevice(std::move(device));
    auto db = Database::open(QDir(dir.path()).filePath(z.enteredDataFile));
    db->exec("insert into intadatok (int_kod, Int_neve) values ('1234', 'Városi Kórház')");
    db->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido, Okod, Ojele, Tdat, Tido) "
             "values (1, '1234', '1', '111111111', '123456788', '01', '2005.08.01.', '08:00:00', '0211', '0', "
             "'2005.08.05.', '12:00:00')");
    // The types E and L differ, so sorting by Tipus puts E1 first even though L1 is stored first.
    // The unit "vizsgálatonként" is longer than ten characters, so it prints cut.
    db->exec("insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Tipus, Me) values "
             "('1', 'L1', '3,00', 'Étkezés', 'L', 'Nap'), ('1', 'E1', '1,00', 'Labor', 'E', 'vizsgálatonként')");
    {
        kezdo w(z);
        w.anotherInstanceRunning = [] { return false; };
        w.show();
        w.tete->trigger();
        ASSERT_TRUE(w.SSCheck1->isChecked());
        boxes->clear();
        w.certificateButton()->click();
        EXPECT_EQ(w.certificateButton()->objectName(), "SSCommand31");
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
        ASSERT_EQ(dev->documents().size(), 1u);
        const QStringList texts = dev->documents().back().pages.at(0).texts();
        EXPECT_TRUE(texts.contains("Tanúsítvány (osztályos)"));
        EXPECT_TRUE(texts.contains("Taj szám:   123456788"));
        EXPECT_TRUE(texts.contains("vizsgálato")) << "the unit cut to ten characters";
        EXPECT_LT(texts.indexOf("E1"), texts.indexOf("L1")) << "items by type, then code";
        // Unlike the other program's item query, this sort has no Mkod.
        EXPECT_EQ(w.Data8->recordSource(), "select * from Ráfkódok where Azonosito= ? order by Tipus,Rkod");
    }
    db.reset();
    platform::ActivationTracker::instance().reset();
    QDir::setCurrent(old);
}

namespace {

// Both programs' main windows reviewing one stored episode with two items,
// printing on the recording printer.
class StoredCertificate : public CertificateFolder<::testing::TestWithParam<bool>> {
protected:
    const ProgramInfo& program() const override
    {
        // false selects ProgramInfo::sebrix() and true selects ProgramInfo::zorivozure().
        // INSTANTIATE_TEST_SUITE_P below runs each test for both.
        return GetParam() ? ProgramInfo::zorivozure() : ProgramInfo::sebrix();
    }

    void SetUp() override
    {
        CertificateFolder::SetUp();
        // Emptied first so that 0101 is the only ward, whatever the data folder held.
        db->exec("delete from Osztálykódok");
        db->exec("insert into Osztálykódok (Okod, Megnevezés, Ojelleg) values ('0101', 'Sebészet', '1')");
        db->exec("insert into alap (Azonosito, Int_kod, Int_tipus, T_szam, Taj, Tsor, Fdat, Fido, Okod, Ojele, Tdat, "
                 "Tido, Vjel) values (1, '1234', '1', '111111111', '123456788', '01', '2005.08.01.', '08:00:00', "
                 "'0101', '0', '2005.08.05.', '12:00:00', 0)");
        // The rows for the program whose isWard() is true leave out Mkod, and the other program's
        // rows carry it. In both, A1 is stored before B2 with the same Tipus.
        db->exec(program().isWard()
                     ? "insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Tipus, Me, Fdat) values "
                       "('1', 'A1', '2,00', 'Első', 'G', 'db', '2005.08.01.'), "
                       "('1', 'B2', '1,00', 'Második', 'G', 'db', '2005.08.01.')"
                     : "insert into Ráfkódok (Azonosito, Rkod, Rmen, Rmegnevezés, Tipus, Me, Fdat, Mkod) values "
                       "('1', 'A1', '2,00', 'Első', 'G', 'db', '2005.08.01.', '11111'), "
                       "('1', 'B2', '1,00', 'Második', 'G', 'db', '2005.08.01.', '11111')");
    }

    // The texts of the last document's first page.
    QStringList printedTexts() const { return dev->documents().back().pages.at(0).texts(); }

    // The two programs label the Taj value differently, so the expected header text is chosen per
    // program.
    QString tajLabel() const { return program().isWard() ? "Taj szám:   " : "Tajszám:   "; }
};

} // namespace

// The certificate is the stored episode's: the header's boxes typed over and
// not saved, or unable to show a stored value, change nothing printed; the
// items are the stored ones, and the only date of today is the footer's.
TEST_P(StoredCertificate, header_dates_and_items_are_the_stored_ones_whatever_the_form_shows)
{
    // Each case opens a fresh window. The first types over every header box and the ward combo
    // without saving. The second stores an admission date the mask box cannot display. The third
    // empties the admission box. In every case the printed header must equal the stored episode's
    // values.
    const struct {
        const char* what;
        const char* stored; // written to the stored episode first
        std::function<void(kezdo&)> edit;
        QString admission;
    } cases[] = {
        {"unsaved edits over every header box", "",
         [](kezdo& w) {
             w.Text3->setText("999999999");
             w.Text4->setText("987654321");
             w.MaskEdBox1->setText("2005.08.20.");
             w.MaskEdBox2->setText("23:00");
             w.MaskEdBox3->setText("2005.08.22.");
             w.MaskEdBox4->setText("10:00");
             w.Text14->setText("77");
             w.SSCheck2->setChecked(true);
             w.Combo2->setEditText("2 - Másik intézet");
             w.DBCombo1->setText("0202");
         },
         "Felvételi dátum/idő: 2005.08.01. 08:00"},
        {"a stored admission date the box cannot show", "update alap set Fdat = '2005.08.100.'",
         [](kezdo&) {}, "Felvételi dátum/idő: 2005.08.100. 08:00"},
        {"the admission box emptied", "", [](kezdo& w) { w.MaskEdBox1->setText(""); },
         "Felvételi dátum/idő: 2005.08.01. 08:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The second case rewrites Fdat, so every case starts by restoring the stored value. An
        // empty stored string means there is nothing more to write.
        db->exec("update alap set Fdat = '2005.08.01.'");
        if (*c.stored)
            db->exec(c.stored);
        kezdo& w = openOnStoredEpisode();
        c.edit(w);
        // Drops anything printed while opening or editing, so the size check counts only the
        // certificate.
        dev->clearDocuments();
        w.certificateButton()->click();
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
        ASSERT_EQ(dev->documents().size(), 1u);
        const QStringList texts = printedTexts();
        const QString joined = texts.join('|');
        for (const QString& t : {QStringLiteral("Törzsszám: 111111111"), tajLabel() + "123456788", c.admission,
                                 QStringLiteral("Távozási dátum/idő:  2005.08.05. 12:00"),
                                 QStringLiteral("Ápolási sorszám: 01"), QStringLiteral("Kivizsgálás: Nem")})
            EXPECT_TRUE(texts.contains(t)) << t.toStdString() << "\n" << joined.toStdString();
        EXPECT_TRUE(joined.contains("0101 Sebészet (1 = aktív fekvőbeteg ellátás, 0 - Saját osztály)"))
            << joined.toStdString();
        EXPECT_LT(texts.indexOf("A1"), texts.indexOf("B2"));
        EXPECT_TRUE(texts.contains("Első") && texts.contains("Második")) << joined.toStdString();
        // The fixed clock's date may appear once, in the footer. A header date taken from today
        // would make a second match.
        EXPECT_EQ(texts.filter("2005.08.24.").size(), 1) << "today only in the footer: " << joined.toStdString();
        window.reset();
    }
}

// The overview's item list draws its margin masks without outline; the
// certificate printed after it still draws every frame's straight edges.
TEST_P(StoredCertificate, frames_keep_their_lines_after_the_item_list_was_printed)
{
    // While set, any preview dialog opened modally with a print job pending is printed at once
    // instead of waiting for a user. It is cleared again right after the item list, so later
    // dialogs are not driven.
    printlib::setModalDriver([](QDialog& d) {
        if (qobject_cast<printlib::frmPreview*>(&d) && printlib::Job)
            printlib::Job->PrintDoc(nullptr, false);
    });
    kezdo& w = openOnStoredEpisode();
    // mind opens the overview as a top-level window, and the loop keeps the last attekintform
    // found among them.
    w.mind->trigger();
    attekintform* o = nullptr;
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<attekintform*>(t))
            o = a;
    ASSERT_TRUE(o);
    o->listmenu->trigger();
    printlib::setModalDriver({});
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('|').toStdString();
    // Exactly one document so far, so the certificate will be the second.
    ASSERT_EQ(dev->documents().size(), 1u) << "the item list was printed";
    o->close();

    w.certificateButton()->click();
    ASSERT_EQ(dev->documents().size(), 2u);
    // Only black Line items count as frame edges. The totals expected are four lines and four arcs
    // for each of page one's eleven frames, which is 44 of each.
    const auto& items = dev->documents().back().pages.at(0).items;
    const auto lines = std::count_if(items.begin(), items.end(), [](const platform::RecordedItem& i) {
        return i.kind == platform::RecordedItem::Line && i.color == QColor(Qt::black);
    });
    const auto arcs = std::count_if(items.begin(), items.end(),
                                    [](const platform::RecordedItem& i) { return i.kind == platform::RecordedItem::Arc; });
    EXPECT_EQ(lines, 4 * 11) << "four edges of each of page one's eleven frames";
    EXPECT_EQ(arcs, 4 * 11);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, StoredCertificate, ::testing::Bool());
