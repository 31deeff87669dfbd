\WordlarkEntry{maina@{a}{A}{first}{}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{mainb@{b}{B}{second}{ % not a comment}{main}{n}{\WordlarkPage{p}{2}}|WordlarkNull}{0}
\WordlarkEntry{mainc@{c}{C}{third}{}{main}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
