// Every rule class of the rule list, for the one place that builds them.
#pragma once

#include "checker/grammar/rules/ArticleRule.h"
#include "checker/grammar/rules/CapitalizedTagRule.h"
#include "checker/grammar/rules/CommaOutsideQuoteRule.h"
#include "checker/grammar/rules/ConfusableWordRule.h"
#include "checker/grammar/rules/CouldOfRule.h"
#include "checker/grammar/rules/DoubleComparativeRule.h"
#include "checker/grammar/rules/DoubledSpaceRule.h"
#include "checker/grammar/rules/FullStopBeforeTagRule.h"
#include "checker/grammar/rules/LowercaseIRule.h"
#include "checker/grammar/rules/MissingApostropheRule.h"
#include "checker/grammar/rules/MissingCommaBeforeTagRule.h"
#include "checker/grammar/rules/PunctuationSpacingRule.h"
#include "checker/grammar/rules/RepeatedWordRule.h"
#include "checker/grammar/rules/SentenceCapitalRule.h"
