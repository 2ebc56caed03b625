/*
 * Turns errno values into French messages for the user. The disk-full family (no space, exhausted
 * quota, file too large) is worded plainly and is what isFullDisk recognises. Codes not listed
 * fall back to the system's own message.
 */
#include "core/SystemError.h"

#include <cerrno>
#include <cstring>

bool SystemError::isFullDisk(int code) {
    return code == ENOSPC || code == EDQUOT || code == EFBIG;
}

QString SystemError::text(int code) {
    switch (code) {
    case ENOSPC:
        return QStringLiteral("le disque est plein : libérez de la place puis recommencez");
    case EDQUOT:
        return QStringLiteral("l'espace disque permis à ce compte est épuisé : libérez de la "
                              "place puis recommencez");
    case EFBIG:
        return QStringLiteral("le fichier dépasse la taille permise par ce disque");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case EACCES:
    case EPERM:
        return QStringLiteral("droits insuffisants");
    case ENOENT:
        return QStringLiteral("fichier ou dossier introuvable");
    case EIO:
        return QStringLiteral("erreur de lecture ou d'écriture du disque");
    case ENOTDIR:
        return QStringLiteral("un fichier porte le nom d'un dossier du chemin");
    default:
        // Any other code, zero or unknown ones included, takes the C library's wording, decoded
        // from the local 8-bit encoding.
        return QString::fromLocal8Bit(std::strerror(code));
    }
}
