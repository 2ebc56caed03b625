/*
 * Registers the out and overdue lists in three ways. A "Livres" menu entry builds ListsPanel; a
 * second menu entry and a toolbar button open that same panel by its caption. The line commands
 * lists and send-reminders both build their filter through filterOf, which runs LoanLists::prepare
 * on the --class value. lists writes one page and prints the paths written. send-reminders plans
 * and previews the mails, and sends only when it is not a dry run, something is due and the mail
 * account is ready.
 */
#include "circulation/ListCommands.h"

#include "circulation/ListsPanel.h"
#include "circulation/LoanLists.h"
#include "circulation/OverdueReminders.h"
#include "core/Library.h"
#include "core/Progress.h"
#include "ui/PanelHost.h"
#include "ui/Workbench.h"

#include <cstdio>

namespace {
using Invocation = Workbench::Invocation;
using Kind = LoanLists::Kind;

// Progress of the mails on stderr, one line each.
class LineProgress : public Progress {
protected:
    // Nothing is printed until a total is known. Each report then prints the label and
    // "current/total", for example "label : 3/12".
    void report() override {
        if (total() > 0)
            std::fprintf(stderr, "%s : %lld/%lld\n", label().toLocal8Bit().constData(), current(),
                         total());
    }
};

std::optional<LoanLists::Filter> filterOf(Invocation& line) {
    LoanLists::Filter filter;
    filter.classe = line.value(QStringLiteral("class"));
    // prepare may refuse the filter; its message goes to stderr and the caller returns exit status
    // 1.
    if (const Outcome read = LoanLists::prepare(filter); !read) {
        line.err(read.text());
        return std::nullopt;
    }
    return filter;
}

int lists(Invocation& line) {
    const QString which = line.arguments().value(0);
    // Exactly one argument is accepted, "out" or "overdue"; anything else is a usage error.
    if (line.arguments().size() != 1 ||
        (which != QLatin1String("out") && which != QLatin1String("overdue")))
        return line.usageError(QStringLiteral("Donnez « out » ou « overdue »."));
    const std::optional<LoanLists::Filter> filter = filterOf(line);
    if (!filter)
        return 1;
    const bool pictures = line.isSet(QStringLiteral("pictures"));
    // --pictures chooses the page with pictures over the text page, for either list.
    const Kind kind = which == QLatin1String("out")
                          ? (pictures ? Kind::OutPictures : Kind::OutText)
                          : (pictures ? Kind::OverduePictures : Kind::OverdueText);
    LoanLists loanLists(line.library());
    if (const Outcome written = loanLists.write(kind, *filter); !written) {
        line.err(written.text());
        return 1;
    }
    // The page path is always printed. OutText adds the out CSV; OverdueText and OverduePictures
    // both add the overdue CSV; OutPictures prints only its page.
    line.out(loanLists.pagePath(kind));
    if (kind == Kind::OutText)
        line.out(loanLists.outCsvPath());
    else if (kind != Kind::OutPictures)
        line.out(loanLists.overdueCsvPath());
    return 0;
}

int sendReminders(Invocation& line) {
    if (!line.arguments().isEmpty())
        return line.usageError(QStringLiteral("Aucun argument attendu."));
    const std::optional<LoanLists::Filter> filter = filterOf(line);
    if (!filter)
        return 1;
    OverdueReminders reminders(line.library());
    const OverdueReminders::Plan plan = reminders.plan(*filter);
    // The count and the preview are printed before anything is sent, so a dry run shows exactly
    // what would go.
    line.out(QStringLiteral("%1 rappel(s) à envoyer").arg(plan.reminders.size()));
    for (const QString& l : plan.preview())
        line.out(l);
    // A dry run or an empty plan ends here with status 0, before the mail account is checked.
    if (line.isSet(QStringLiteral("dry-run")) || plan.reminders.isEmpty())
        return 0;
    if (!reminders.accountReady()) {
        line.err(OverdueReminders::accountMessage());
        return 1;
    }
    LineProgress progress;
    // Progress lines go to stderr while the summary goes to the normal output.
    const OverdueReminders::Result result = reminders.send(plan, &progress);
    line.out(result.summary());
    // The summary is printed first; any failed mail then makes the exit status 1.
    return result.failures.isEmpty() ? 0 : 1;
}
} // namespace

void registerListCommands(Workbench& workbench) {
    Workbench::Command c;
    c.menu = QStringLiteral("Livres");
    c.caption = ListsPanel::commandCaption();
    c.line = 13;
    // Each opening builds a fresh ListsPanel under the parent the host gives.
    c.panel = [](Library& library, PanelHost&, QWidget* parent) {
        return new ListsPanel(library, parent);
    };
    workbench.add(c);

    // The other ways in show the same panel.
    const auto showLists = [](PanelHost& host) { host.open(ListsPanel::commandCaption()); };
    // Resetting to {} between commands keeps fields such as panel from carrying over into the next
    // command.
    c = {};
    c.menu = QStringLiteral("Livres");
    c.caption = QStringLiteral("Retours en retard");
    c.line = 14;
    c.action = showLists;
    workbench.add(c);

    // This entry sets no menu, only a toolbar button for everyone, placed by toolbarOrder.
    c = {};
    c.caption = QStringLiteral("Livres en retard");
    c.hint = QStringLiteral("Livres en retard");
    c.hintIndex = 97;
    c.icon = QStyle::SP_FileDialogDetailedView;
    c.toolbar = Workbench::Toolbar::Everyone;
    c.toolbarOrder = 25;
    c.action = showLists;
    workbench.add(c);

    // The same --class option object is given to both line commands, so it reads the same way in
    // each.
    const QCommandLineOption classOption(
        QStringLiteral("class"), QString::fromUtf8("seulement cette classe"), QStringLiteral("C"));
    workbench.addLineCommand(
        {QStringLiteral("lists"),
         QStringLiteral("lists out|overdue [--class C] [--pictures]"),
         QString::fromUtf8("écrit les listes des livres sortis ou en retard et donne leurs "
                           "chemins"),
         {classOption, QCommandLineOption(QStringLiteral("pictures"),
                                          QString::fromUtf8("la page avec couvertures et photos"))},
         lists});
    workbench.addLineCommand(
        {QStringLiteral("send-reminders"),
         QStringLiteral("send-reminders [--class C] [--dry-run]"),
         QString::fromUtf8("envoie un mail de rappel à chaque emprunteur en retard"),
         {classOption,
          QCommandLineOption(QStringLiteral("dry-run"),
                             QString::fromUtf8("dit qui recevrait quoi, sans rien envoyer"))},
         sendReminders});
}
