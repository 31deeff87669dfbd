\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainc@{c}{C}{gamma}{}{main}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
\WordlarkEntry{maind@{d}{D}{delta}{}{main}{n}{\WordlarkPage{p}{﻿4}}|WordlarkNull}{0}
\WordlarkEntry{mainf@{f}{F}{phi}{}{main}{n}{\WordlarkPage{p}{6}}|WordlarkNull}{0}
\WordlarkEntry{maing@{g}{G}{gimel}{}{main}{n}{\WordlarkPage{p}{7}}|WordlarkNull}{0}
