// The main dialog's three pages: projects, users and departments.
#pragma once
#include "pages/GroupPage.h"
#include "pages/ProjectPage.h"
#include "pages/UserPage.h"
