\WordlarkEntry{maina@{a}{A}{alpha}{  @entry{c, C, indented}}{main}{n}{\WordlarkPage{p}{1}}|WordlarkNull}{0}
\WordlarkEntry{maind@{d}{D}{delta}{}{main}{n}{\WordlarkPage{p}{3}}|WordlarkNull}{0}
