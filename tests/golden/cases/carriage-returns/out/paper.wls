\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainb@{b}{B}{beta}{}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
\WordlarkEntry{mainc@{c}{C}{gamma}{}{main}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
\WordlarkEntry{maind@{d}{D}{delta}{}{main}{n}{\WordlarkPage{p}{4}}|WordlarkNull}{0}
