/*
 * Sends overdue reminders by mail, one per borrower, through the library's mail account, or hands
 * the job to a configured grouped-mail program. run() checks the account first. Then it either
 * writes the overdue semicolon file and starts that program, or builds a Plan with plan(), asks
 * confirm and sends it with send(). plan() groups the overdue copies LoanLists gives by borrower
 * number, and sets aside addresses to check and borrowers without mail. send() mails each reminder
 * in turn through runAside(), counting successes and collecting failures into a Result.
 */
#include "circulation/OverdueReminders.h"

#include "core/Background.h"
#include "core/Library.h"
#include "core/MailSender.h"
#include "core/Opener.h"
#include "core/Progress.h"
#include "core/Prompter.h"
#include "core/TextUtils.h"
#include "db/Values.h"

#include <QMap>

QStringList OverdueReminders::Plan::preview() const {
    // One line per reminder with its titles joined by " ; ", then the address-to-check lines, then
    // the borrowers without mail.
    QStringList lines;
    for (const Reminder& r : reminders)
        lines << QStringLiteral("%1 <%2> : %3")
                     .arg(r.name, r.mail, r.titles.join(QStringLiteral(" ; ")));
    lines << toCheck;
    for (const QString& name : withoutMail)
        lines << QStringLiteral("%1 : pas d'adresse mail, pas de rappel").arg(name);
    return lines;
}

QString OverdueReminders::Result::summary() const {
    // sent counts successes only; failures also hold the address-to-check lines that send()
    // appends.
    QString text = QStringLiteral("%1 rappel(s) envoyé(s).").arg(sent);
    if (cancelled)
        text += QStringLiteral(" Envoi interrompu.");
    if (!failures.isEmpty())
        text += QStringLiteral("\nNon envoyés :\n") + failures.join(QLatin1Char('\n'));
    return text;
}

QString OverdueReminders::accountMessage() {
    return QStringLiteral("Le mail et le mot de passe de la BCD doivent être remplis et valides "
                          "|Outils->configuration|\nRéactualisez la liste des livres non revenus "
                          "et en retard");
}

bool OverdueReminders::accountReady() const {
    // Ready only when sender, password and server are all filled. Sender and server are trimmed
    // for the test, but the password is not, so a password of blanks passes.
    const Settings& s = m_library.settings();
    return !s.mailSender.trimmed().isEmpty() && !s.mailPassword.isEmpty() &&
           !s.smtpServer.trimmed().isEmpty();
}

OverdueReminders::Plan OverdueReminders::plan(const LoanLists::Filter& filter) const {
    const LoanLists lists(m_library);
    // The reminder words are read once and reused for every body line.
    const QStringList texts = lists.reminderTexts();
    const QString before = texts.value(0);
    const QString between = texts.value(1);

    Plan plan;
    QMap<qint64, int> byBorrower; // position in plan.reminders
    QMap<qint64, QString> late;   // borrowers without an address
    // Copies come in overdue() order, so each body lists titles in that order and reminders follow
    // each borrower's first mailed copy.
    for (const LoanLists::Overdue& o : lists.overdue(filter)) {
        const Item& item = o.item;
        // Shown on a terminal and in messages: cleaned once here.
        const QString name = TextUtils::controlsToBlanks(
            QStringLiteral("%1 %2 (%3)").arg(item.EmpNom, item.EmpPrenom, item.EmpClasse));
        // A copy with an address to check adds one line per distinct text, so two such copies of
        // one borrower with the same value give a single line.
        if (o.mailToCheck) {
            const QString line =
                QStringLiteral("%1 <%2> : adresse à vérifier")
                    .arg(name, TextUtils::controlsToBlanks(item.Photo_rangement.trimmed()));
            if (!plan.toCheck.contains(line))
                plan.toCheck << line;
            continue;
        }
        // A borrower with no address is remembered by number, keeping the last name text seen.
        if (o.mail.isEmpty()) {
            late.insert(item.NumEmprunteur, name);
            continue;
        }
        // The first mailed copy of a borrower creates the reminder and fixes its address. Later
        // copies add their title and body line even when they carry another address.
        auto at = byBorrower.find(item.NumEmprunteur);
        if (at == byBorrower.end()) {
            Reminder r;
            r.borrower = item.NumEmprunteur;
            r.name = name;
            r.mail = o.mail;
            r.subject = QStringLiteral("Livre en retard");
            at = byBorrower.insert(item.NumEmprunteur, int(plan.reminders.size()));
            plan.reminders.append(r);
        }
        Reminder& r = plan.reminders[*at];
        const QString due = Values::dateText(item.DateRetour);
        r.titles << QStringLiteral("%1 (retour prévu le %2)")
                        .arg(TextUtils::controlsToBlanks(item.Titre), due);
        // The body keeps the raw title, unlike the cleaned preview line; each copy adds one line
        // ending in a newline.
        r.body += before + item.Titre + QLatin1Char(' ') + between + due + QStringLiteral("\n");
    }
    // A borrower without an address on one copy but mailed through another is not listed as
    // without mail.
    for (auto it = late.cbegin(); it != late.cend(); ++it)
        if (!byBorrower.contains(it.key()))
            plan.withoutMail << it.value();
    return plan;
}

OverdueReminders::Result OverdueReminders::send(const Plan& plan, Progress* progress) const {
    const Settings& s = m_library.settings();
    // The trimmed sender serves as both login and From address, and the password is used as typed.
    MailAccount account;
    account.server = s.smtpServer.trimmed();
    account.login = s.mailSender.trimmed();
    account.password = s.mailPassword;
    account.from = s.mailSender.trimmed();
    Result result;
    // The progress counts reminders. advance(i) returning false stops before reminder i, and those
    // already sent stay counted.
    if (progress)
        progress->begin(QStringLiteral("Envoi des rappels"), plan.reminders.size());
    for (qsizetype i = 0; i < plan.reminders.size(); ++i) {
        if (progress && !progress->advance(i)) {
            result.cancelled = true;
            break;
        }
        const Reminder& r = plan.reminders.at(i);
        const Mail mail{r.mail, r.subject, r.body};
        // Each reminder is sent through runAside() with the progress. A failure is recorded with
        // its error text, and the loop goes on to the next borrower.
        const Outcome sent =
            runAside([&account, &mail] { return MailSender::send(account, mail); }, progress);
        if (sent)
            ++result.sent;
        else
            result.failures << TextUtils::controlsToBlanks(
                QStringLiteral("%1 <%2> : %3").arg(r.name, r.mail, sent.text()));
    }
    // Addresses to check are appended even when sending stopped early, so the summary lists them
    // among those not sent.
    result.failures << plan.toCheck;
    if (progress)
        progress->finish();
    return result;
}

void OverdueReminders::run(const LoanLists::Filter& filter,
                           const std::function<bool(const Plan&)>& confirm, Progress* progress) {
    Prompter& prompter = m_library.prompter();
    // The school's own program sends with the same account: it is checked first either way.
    prompter.info(accountMessage());
    // A missing setting shows the message again as a warning and stops before any file is written
    // or mail sent.
    if (!accountReady()) {
        prompter.warn(accountMessage());
        return;
    }
    const QString program = m_library.settings().groupedMailProgram.trimmed();
    if (!program.isEmpty()) {
        // The school's own program reads the overdue file: it is written first.
        LoanLists(m_library).write(LoanLists::Kind::OverdueText, filter).check();
        // With a grouped program set, it replaces the sending here entirely: run() returns whether
        // or not the program started.
        if (!m_library.opener().startProgram(program))
            prompter.error(QStringLiteral("Le programme %1 ne peut pas être lancé.").arg(program));
        return;
    }
    const Plan planned = plan(filter);
    // With nothing to send, confirm is never called. The user is told about addresses to check
    // first, otherwise whether any overdue borrower lacked a mail address.
    if (planned.reminders.isEmpty()) {
        if (!planned.toCheck.isEmpty())
            prompter.warn(QStringLiteral("Aucun rappel à envoyer. Adresses à vérifier :\n") +
                          planned.toCheck.join(QLatin1Char('\n')));
        else
            prompter.info(
                planned.withoutMail.isEmpty()
                    ? QStringLiteral("Aucun livre en retard : aucun rappel à envoyer.")
                    : QStringLiteral("Aucun des emprunteurs en retard n'a d'adresse mail."));
        return;
    }
    // A refusal from confirm ends the run with nothing sent and no message.
    if (!confirm(planned))
        return;
    prompter.info(send(planned, progress).summary());
}
