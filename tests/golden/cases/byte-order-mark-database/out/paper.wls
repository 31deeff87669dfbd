\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainb@{b}{B}{﻿beta}{ ﻿@entry{c, C, gamma}}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
\WordlarkEntry{maine@{e}{E}{epsilon}{}{main}{n}{\WordlarkPage{p}{5}}|WordlarkNull}{0}
