#pragma once

// Positions of the language-file texts the code shows, by list: texts().a(A65) rather than a
// bare number. docs/language-positions.md says what each position is for; a feature adds the
// positions it shows here.
enum TextA : int {
    A4 = 4, // update check failed
    A5 = 5,
    A6 = 6,
    A7 = 7,
    A8 = 8,
    A10 = 10,   // return desk: no item with that code
    A11 = 11,   // return desk: the code's row has no title
    A12 = 12,   // return desk: item not out, line 1
    A13 = 13,   // return desk: item not out, line 2
    A14 = 14,   // return desk: holder has no surname
    A17 = 17,   // new book: unknown code of a wrong length
    A18 = 18,   // new book: title already held
    A20 = 20,   // new book: periodical not held yet
    A22 = 22,   // new book: the small help button beside the scan field
    A25 = 25,   // borrower photos: automatic choice for new borrowers starts
    A26 = 26,   // borrower photos: automatic choice for all borrowers starts
    A27 = 27,   // borrower photos: automatic choice cancelled
    A28 = 28,   // borrower photos: automatic choice done
    A48 = 48,   // borrower photos: the chosen picture does not exist
    A54 = 54,   // the list of copies out is ready
    A55 = 55,   // "&Quitter": the full export written, before the folder
    A56 = 56,   // "&Quitter": after the file name
    A57 = 57,   // a list of loans is ready (also "0 livre")
    A65 = 65,   // configuration: a password and its confirmation differ
    A66 = 66,   // configuration: empty administrator password
    A70 = 70,   // school panel: number not found, line 1
    A71 = 71,   // school panel: number not found, line 2
    A76 = 76,   // school panel: number too short
    A85 = 85,   // new book: more than three copies, before the number
    A86 = 86,   // new book: more than three copies, after the number
    A90 = 90,   // pupil import start, line 1
    A91 = 91,   // pupil import start, line 2
    A92 = 92,   // pupil import start, line 3
    A94 = 94,   // pupil import: mode notice
    A95 = 95,   // pupil import: borrowers must be removed first (numbers from 1)
    A96 = 96,   // borrowers' text file import, line 1
    A97 = 97,   // borrowers' text file import, line 2
    A122 = 122, // the ISBN list exported
    A127 = 127, // "A propos"
    A128 = 128, // loan desk: copy lent already or not lendable (by inventory number)
    A129 = 129, // loan desk: no lendable copy of the code
    A130 = 130, // loan desk: every copy out, line 1
    A131 = 131, // loan desk: every copy out, line 2
    A132 = 132, // loan desk: every copy out, line 3 (holders follow)
    A138 = 138, // loan desk: no borrower with that number
    A139 = 139, // loan desk: no borrower number
    A140 = 140, // loan desk: no item with that inventory number
    A141 = 141, // loan desk: borrower has no current loan
    A176 = 176, // loan history: no borrower on the loan desk
    A177 = 177, // loan history: no folder for the borrower (the path follows)
    A207 = 207, // return desk: no borrower number for the summary
    A208 = 208, // return desk: no item with that inventory number
    A209 = 209, // return desk: that copy is not lent
    A210 = 210, // return desk: no borrower found for the copy (also a key on "Chercher")
    A212 = 212, // borrower reset: done, line 1
    A213 = 213, // borrower reset: done, line 2
    A214 = 214, // borrower reset: password caption
    A215 = 215, // borrower reset: password prompt
    A216 = 216, // borrower reset: question
    A217 = 217, // borrower reset: question caption
    A218 = 218, // borrower reset: cancelled
    A220 = 220, // the page of copies out is written (the path follows)
    A231 = 231, // small screen: before the width
    A232 = 232, // small screen: between width and height
    A233 = 233, // small screen: after the height
    A244 = 244, // a scanned code that cannot be converted
    A245 = 245, // new book: copies not a whole number from 1 to 999
    A246 = 246, // new book: price not a number
    A247 = 247, // new book: a code typed by hand is another title's
    A248 = 248, // new book: a code typed by hand cannot name a cover file
    A249 = 249, // ISBN export: the offline list still holds codes, replace them?
};

enum TextB : int {
    B1 = 1,   // update question
    B2 = 2,   // update question: caption
    B3 = 3,   // look-up: not found, a code holding 2211
    B4 = 4,   // look-up: not found, caption
    B5 = 5,   // look-up: not found
    B6 = 6,   // new book: the book shown is not saved, go on?
    B7 = 7,   // new book: the same, caption
    B8 = 8,   // borrower photos: a photo for every borrower?
    B9 = 9,   // a list is ready: open it in the spreadsheet?
    B10 = 10, // "Afficher le journal": open it in the spreadsheet?
    B21 = 21, // loan desk: item not found, catalogue it?
    B22 = 22, // loan desk: item not found, caption
    B33 = 33, // login: caption
    B34 = 34, // login: prompt
    B36 = 36, // borrower photos: new borrowers only?
};
