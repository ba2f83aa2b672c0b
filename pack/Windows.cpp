// SPDX-License-Identifier: GPL-2.0-or-later
#include "pack/Windows.h"

#include "screen/Cursors.h"
#include "screen/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

namespace vellora::pack {

using screen::placed;

// Qt::Tool makes this a small utility window that stays on top. CustomizeWindowHint with only
// WindowTitleHint gives its title bar none of the system's buttons. closeWindow hides it.
TFrmDekom::TFrmDekom(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmDekom"));
    setWindowTitle(QStringLiteral("Dekomprimování"));
    screen::classicWindow(this, 378, 186);
    Lst_File = placed(new QListWidget(this), 16, 8, 345, 161);
    Lst_File->setFrameShape(QFrame::NoFrame);
    Lst_File->setUniformItemSizes(true);
    // A list to read, not to change: a disabled one greys its text out on
    // the silver, so it stays enabled and lets no click or key in.
    Lst_File->setFocusPolicy(Qt::NoFocus);
    Lst_File->setAttribute(Qt::WA_TransparentForMouseEvents);
    Lst_File->setStyleSheet(QStringLiteral("QListWidget { background: silver; color: black; }"));
}

// Each step becomes a new line that is unchecked, not editable and made the current one.
// replaceLast and appendToLast then act on that line. Its height is 13 pixels times the interface
// scale: at 1.5, qRound(19.5) gives 20.
void TFrmDekom::addLine(const QString& text) {
    auto* item = new QListWidgetItem(text, Lst_File);
    // Its check mark shows what is done; the reader does not set it.
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(Qt::Unchecked);
    item->setSizeHint(QSize(0, qRound(13 * platform::interfaceScale())));
    Lst_File->setCurrentItem(item);
}

void TFrmDekom::replaceLast(const QString& text, bool checked) {
    // On an empty list item(-1) is null, so nothing happens. Otherwise the last line's text is
    // replaced and its check mark is set or cleared.
    if (QListWidgetItem* last = Lst_File->item(Lst_File->count() - 1)) {
        last->setText(text);
        last->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

// An empty list is left as it is; otherwise the text is added to the end of the last line.
void TFrmDekom::appendToLast(const QString& text) {
    if (QListWidgetItem* last = Lst_File->item(Lst_File->count() - 1))
        last->setText(last->text() + text);
}

// Only references are held: the unpacker, progress window, issue settings, sound, dialogs and
// cursor table must outlive this dialog.
TFrmCopy::TFrmCopy(Unpacker& unpacker, TFrmDekom& progress, config::IssueConfig& issue,
                   audio::Sound& sound, platform::Dialogs& dialogs, screen::CursorTable& cursors,
                   QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      unpacker_(unpacker), progress_(progress), issue_(issue), sound_(sound), dialogs_(dialogs),
      cursors_(cursors) {
    setObjectName(QStringLiteral("FrmCopy"));
    setWindowTitle(QStringLiteral("Dekomprimace souboru"));
    screen::classicWindow(this, 340, 309);
    GroupBox1 = placed(new QGroupBox(QStringLiteral("Ze souboru..."), this), 8, 8, 321, 41);
    Txt_Source = placed(new QLineEdit(GroupBox1), 8, 16, 281, 21);
    Btn_SelRAR = placed(new QPushButton(QStringLiteral("..."), GroupBox1), 296, 16, 17, 21);
    GroupBox2 = placed(new QGroupBox(QStringLiteral("Do adresáře..."), this), 8, 56, 321, 41);
    Txt_Target = placed(new QLineEdit(GroupBox2), 8, 16, 305, 21);
    GroupBox3 = placed(new QGroupBox(QStringLiteral("Výběr adresáře..."), this), 8, 104, 321, 169);
    Cb_Drv = placed(new QComboBox(GroupBox3), 8, 16, 161, 19);
    Lst_Dir = placed(new QListWidget(GroupBox3), 8, 40, 305, 121);
    // The group boxes' titles name their fields for a screen reader.
    Txt_Source->setAccessibleName(QStringLiteral("Ze souboru"));
    Btn_SelRAR->setAccessibleName(QStringLiteral("Vybrat archiv"));
    Txt_Target->setAccessibleName(QStringLiteral("Do adresáře"));
    Cb_Drv->setAccessibleName(QStringLiteral("Disk"));
    Lst_Dir->setAccessibleName(QStringLiteral("Adresáře"));
    Cmd_OK = placed(new QPushButton(QStringLiteral("&Dekomprimovat"), this), 8, 280, 129, 25);
    screen::standardIconOnShow(Cmd_OK, QStyle::SP_ArrowDown);
    Cmd_OK->setDefault(true);
    Cmd_Storno = placed(new QPushButton(QStringLiteral("&Storno"), this), 200, 280, 129, 25);

    // Each mounted volume that is valid and ready adds its root path as a drive. The signal is
    // connected only after this loop, so filling the box calls no setFolder; FormCreate shows the
    // first drive instead.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            Cb_Drv->addItem(volume.rootPath());
    connect(Cb_Drv, &QComboBox::currentTextChanged, this, &TFrmCopy::setFolder);
    // An activated entry is opened below the current folder. setFolder's cleanPath folds "..":
    // "/home" with ".." gives "/home/..", which becomes "/".
    connect(Lst_Dir, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        setFolder(QDir(folder_).absoluteFilePath(item->text()));
    });
    Lst_Dir->installEventFilter(this);
    connect(Btn_SelRAR, &QPushButton::clicked, this, &TFrmCopy::Btn_SelRARClick);
    connect(Cmd_OK, &QPushButton::clicked, this, &TFrmCopy::Cmd_OKClick);
    connect(Cmd_Storno, &QPushButton::clicked, this, &TFrmCopy::Cmd_StornoClick);
    FormCreate();
}

// Return or Enter is consumed even when no item is current, so it never reaches the default
// Dekomprimovat button. Every other key or event goes on to QDialog.
bool TFrmCopy::eventFilter(QObject* watched, QEvent* event) {
    // Return in the folder list opens the folder, and only that: the list
    // passes the key on, and the default button would unpack into it.
    if (watched == Lst_Dir && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (QListWidgetItem* item = Lst_Dir->currentItem())
                setFolder(QDir(folder_).absoluteFilePath(item->text()));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmCopy::FormCreate() {
    // When no ready volume was found, the system's root is shown instead.
    setFolder(Cb_Drv->count() ? Cb_Drv->currentText() : QDir::rootPath());
}

// The path is cleaned first, so folder_, the list and the target field all hold the same form. A
// root gets no ".." entry. Sub-folders follow, sorted by name without regard to case and without
// hidden ones. A folder that cannot be listed shows only ".." but still becomes the target.
void TFrmCopy::setFolder(const QString& folder) {
    folder_ = QDir::cleanPath(folder);
    Lst_Dir->clear();
    if (!QDir(folder_).isRoot())
        Lst_Dir->addItem(QStringLiteral(".."));
    for (const QString& name :
         QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        Lst_Dir->addItem(name);
    for (int i = 0; i < Lst_Dir->count(); ++i)
        Lst_Dir->item(i)->setSizeHint(QSize(0, qRound(16 * platform::interfaceScale())));
    Lst_DirChange();
}

void TFrmCopy::Lst_DirChange() {
    Txt_Target->setText(folder_);
    // With the cursor at the end, a path longer than the field shows its last folders.
    Txt_Target->setCursorPosition(int(folder_.size()));
}

// The cursors are set on both this dialog and the progress window before this dialog is shown.
void TFrmCopy::open(const QString& source, const QString& folder) {
    Txt_Source->setText(source);
    setFolder(folder);
    // The issue's cursors come from the unpacked data, which is there only
    // once the reader has started.
    screen::ZmenKurzory(cursors_, issue_, this);
    screen::ZmenKurzory(cursors_, issue_, &progress_);
    screen::execAboveReader(*this);
}

void TFrmCopy::play(const char* key) {
    // The issue settings map the event name, such as "dmBrowseClick", to the sound that is played.
    sound_.playEvent(issue_.eventSound(key));
}

void TFrmCopy::Btn_SelRARClick() {
    play("dmBrowseClick");
    // The chooser starts in the issue folder's RARs sub-folder. Cancelling gives an empty name,
    // and the field keeps its text.
    const QString file = dialogs_.openFile(QStringLiteral("Výběr archívu..."),
                                           issue_.issueDir() + QStringLiteral("/RARs/"),
                                           QStringLiteral("Archív RAR (*.rar)"));
    if (!file.isEmpty())
        Txt_Source->setText(file);
}

void TFrmCopy::Cmd_OKClick() {
    const QString source = Txt_Source->text(), target = Txt_Target->text();
    // Both fields must be filled, and the source must be an existing file, before anything is
    // unpacked.
    if (source.isEmpty() || target.isEmpty()) {
        dialogs_.messageBox(QStringLiteral("Chybí potřebné údaje"), QStringLiteral("Instalátor"),
                            platform::MsgIcon::Information, platform::MsgButtons::Ok);
        return;
    }
    if (!QFileInfo(source).isFile()) {
        dialogs_.messageBox(
            QStringLiteral("Soubor archívu RAR neexistuje. Zadejte prosím správnou cestu"),
            QStringLiteral("Instalátor"), platform::MsgIcon::Error, platform::MsgButtons::Ok);
        return;
    }
    play("dmDecompClick");
    // This dialog hides, and the progress list is cleared to a single line, before the unpacker
    // runs. The dialog is accepted once extractForReader returns.
    hide();
    progress_.setWindowTitle(QStringLiteral("Dekomprimování ") + QFileInfo(source).fileName());
    progress_.Lst_File->clear();
    progress_.addLine(QStringLiteral("probíhá otevírání archívu..."));
    progress_.show();
    unpacker_.extractForReader(source, target);
    accept();
}

void TFrmCopy::Cmd_StornoClick() {
    play("dmCancelClick");
    reject();
}

} // namespace vellora::pack
