// Message texts of the repository model in the current language.
#ifndef ZOR_OBJECTS_MESSAGE_H
#define ZOR_OBJECTS_MESSAGE_H

// The text of a dotted message key; the key itself while no message table
// is loaded, so that a text is never missing.
const wchar_t *xMessageText(const wchar_t *key);

#endif
