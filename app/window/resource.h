// Resource identifiers of Corvane.exe.
#pragma once

#define IDI_CORVANE 1
#define IDI_BUTTON 2
#define IDR_BANNER 3
