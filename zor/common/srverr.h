// The reason text of an HTTP status: the current message table's
// "http.<status>", or empty when the table lacks it.
#ifndef ZOR_COMMON_SRVERR_H
#define ZOR_COMMON_SRVERR_H

const wchar_t *xHttpStatusText(int status);

#endif
