// The platform services the network layer needs, started with the library.
#ifndef ZOR_SYSTEM_SYS_H
#define ZOR_SYSTEM_SYS_H

bool xSysInit();
void xSysDeinit();

#endif
