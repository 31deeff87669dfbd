\WordlarkEntry{maina@{a}{A}{alpha}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainc@{c}{C}{gamma}{}{main}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
\WordlarkEntry{maine@{e}{E}{epsilon}{}{main}{n}{\WordlarkPage{p}{5}}|WordlarkNull}{0}
